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
  std::vector<std::uint16_t> low(static_cast<std::size_t>(tilesAcross) * tilesDown, 1020);
  std::vector<std::uint16_t> high(low.size(), 0);

  // Sums of 2x2 pixel blocks (0..1020); a lone last row or column pairs with itself.
  for (std::uint32_t y = area.top; y <= area.bottom; y += 2) {
    const std::uint32_t y2 = std::min(y + 1, area.bottom);
    const std::uint8_t* row1 = &picture.levels[static_cast<std::size_t>(y) * picture.width];
    const std::uint8_t* row2 = &picture.levels[static_cast<std::size_t>(y2) * picture.width];
    const std::size_t tileRow = static_cast<std::size_t>((y - area.top) / kTile) * tilesAcross;
    for (std::uint32_t x = area.left; x <= area.right; x += 2) {
      const std::uint32_t x2 = std::min(x + 1, area.right);
      const auto sum = static_cast<std::uint16_t>(row1[x] + row1[x2] + row2[x] + row2[x2]);
      const std::size_t tile = tileRow + (x - area.left) / kTile;
      low[tile] = std::min(low[tile], sum);
      high[tile] = std::max(high[tile], sum);
    }
  }

  std::vector<std::uint8_t> busy(low.size(), 0);
  for (std::size_t t = 0; t < busy.size(); ++t) busy[t] = high[t] - low[t] >= 4 * minContrast;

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
