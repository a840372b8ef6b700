#include "locate/row_runs.h"

namespace dmreader {

void ExtractRowRuns(const BitPlane& plane, std::uint32_t y, std::uint32_t firstColumn,
                    std::uint32_t lastColumn, std::vector<Run>& runs) {
  runs.clear();
  const std::uint8_t* row = plane.PictureRow(y);
  const std::uint8_t mask = plane.darkMask;
  bool inRun = false;
  std::uint32_t runStart = 0;
  std::uint32_t x = firstColumn;
  while (x <= lastColumn) {
    if ((x & 7u) == 0 && x + 7 <= lastColumn) {
      const std::uint8_t dark = static_cast<std::uint8_t>(row[x / 8] ^ mask);
      if ((!inRun && dark == 0x00) || (inRun && dark == 0xFF)) {
        x += 8;
        continue;
      }
    }
    const bool isDark = ((row[x / 8] ^ mask) & (0x80u >> (x & 7u))) != 0;
    if (isDark != inRun) {
      if (isDark) {
        runStart = x;
      } else {
        runs.push_back(Run{runStart, x - 1, nullptr});
      }
      inRun = isDark;
    }
    ++x;
  }
  if (inRun) runs.push_back(Run{runStart, lastColumn, nullptr});
  runs.push_back(SentinelRun(lastColumn));
}

}  // namespace dmreader
