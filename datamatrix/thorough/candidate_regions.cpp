#include "thorough/candidate_regions.h"

#include <algorithm>

namespace dmreader::thorough {
namespace {

constexpr std::uint32_t kTile = 8;
// Smallest symbol side this search reads: 8 modules at about 2 pixels each.
constexpr std::uint32_t kMinimumSidePixels = 14;

}  // namespace

std::vector<PixelBox> FindBusyRegions(const GreyPicture& picture, const PixelBox& area,
                                      int minContrast) {
  const std::uint32_t areaWidth = area.right - area.left + 1;
  const std::uint32_t areaHeight = area.bottom - area.top + 1;
  const std::uint32_t tilesAcross = (areaWidth + kTile - 1) / kTile;
  const std::uint32_t tilesDown = (areaHeight + kTile - 1) / kTile;
  std::vector<std::uint8_t> busy(static_cast<std::size_t>(tilesAcross) * tilesDown, 0);

  // First the plain range of each tile, with running minimum and maximum per column over a band
  // of tile rows (a loop the compiler vectorises): a page without print ends here.
  std::vector<std::uint8_t> columnLow(areaWidth);
  std::vector<std::uint8_t> columnHigh(areaWidth);
  for (std::uint32_t band = 0; band < tilesDown; ++band) {
    const std::uint32_t top = area.top + band * kTile;
    const std::uint32_t bottom = std::min(area.bottom, top + kTile - 1);
    std::fill(columnLow.begin(), columnLow.end(), std::uint8_t{255});
    std::fill(columnHigh.begin(), columnHigh.end(), std::uint8_t{0});
    for (std::uint32_t y = top; y <= bottom; ++y) {
      const std::uint8_t* row = picture.Row(y) + area.left;
      for (std::uint32_t x = 0; x < areaWidth; ++x) {
        columnLow[x] = std::min(columnLow[x], row[x]);
        columnHigh[x] = std::max(columnHigh[x], row[x]);
      }
    }
    for (std::uint32_t tx = 0; tx < tilesAcross; ++tx) {
      std::uint8_t low = 255, high = 0;
      for (std::uint32_t x = tx * kTile; x < std::min(areaWidth, (tx + 1) * kTile); ++x) {
        low = std::min(low, columnLow[x]);
        high = std::max(high, columnHigh[x]);
      }
      if (high - low < minContrast) continue;
      // Then, for a tile with some range, the range of its 2x2 means, which halves pixel noise; a
      // lone last row or column pairs with itself.
      int sumLow = 1020, sumHigh = 0;
      const std::uint32_t left = area.left + tx * kTile;
      const std::uint32_t right = std::min(area.right, left + kTile - 1);
      for (std::uint32_t y = top; y <= bottom; y += 2) {
        const std::uint8_t* row1 = picture.Row(y);
        const std::uint8_t* row2 = picture.Row(std::min(y + 1, bottom));
        for (std::uint32_t x = left; x <= right; x += 2) {
          const std::uint32_t x2 = std::min(x + 1, right);
          const int sum = row1[x] + row1[x2] + row2[x] + row2[x2];
          sumLow = std::min(sumLow, sum);
          sumHigh = std::max(sumHigh, sum);
        }
      }
      busy[static_cast<std::size_t>(band) * tilesAcross + tx] = sumHigh - sumLow >= 4 * minContrast;
    }
  }

  // Groups of busy tiles, eight-connected; each tile is visited once.
  std::vector<PixelBox> regions;
  std::vector<std::uint32_t> stack;
  for (std::uint32_t start = 0; start < busy.size(); ++start) {
    if (busy[start] != 1) continue;
    busy[start] = 2;
    stack.assign(1, start);
    std::uint32_t left = tilesAcross, top = tilesDown, right = 0, bottom = 0;
    while (!stack.empty()) {
      const std::uint32_t tile = stack.back();
      stack.pop_back();
      const std::uint32_t tx = tile % tilesAcross;
      const std::uint32_t ty = tile / tilesAcross;
      left = std::min(left, tx);
      right = std::max(right, tx);
      top = std::min(top, ty);
      bottom = std::max(bottom, ty);
      for (std::uint32_t ny = ty == 0 ? 0 : ty - 1; ny <= std::min(ty + 1, tilesDown - 1); ++ny) {
        for (std::uint32_t nx = tx == 0 ? 0 : tx - 1; nx <= std::min(tx + 1, tilesAcross - 1); ++nx) {
          const std::uint32_t next = ny * tilesAcross + nx;
          if (busy[next] == 1) {
            busy[next] = 2;
            stack.push_back(next);
          }
        }
      }
    }
    PixelBox box;
    box.left = area.left + (left == 0 ? 0 : left - 1) * kTile;
    box.top = area.top + (top == 0 ? 0 : top - 1) * kTile;
    box.right = std::min(area.right, area.left + (right + 2) * kTile - 1);
    box.bottom = std::min(area.bottom, area.top + (bottom + 2) * kTile - 1);
    if (box.right - box.left + 1 >= kMinimumSidePixels && box.bottom - box.top + 1 >= kMinimumSidePixels) {
      regions.push_back(box);
    }
  }
  return regions;
}

}  // namespace dmreader::thorough
