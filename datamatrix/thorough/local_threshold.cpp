#include "thorough/local_threshold.h"

#include <algorithm>

namespace dmreader::thorough {
namespace {

constexpr int kMeanRadius = 12;
constexpr std::uint32_t kTile = 8;
// Smallest range of 2x2 means, in grey levels, that counts as print rather than paper noise.
constexpr int kPrintRange = 40;

// Midway between the darkest and the lightest 2x2 mean around each 8x8 tile (over 5x5 tiles),
// or -1 where that range is below kPrintRange: there is no print near the tile.
std::vector<int> TileMidLevels(const GreyPicture& picture, std::uint32_t& tilesAcross) {
  const std::uint32_t w = picture.width();
  const std::uint32_t h = picture.height();
  tilesAcross = (w + kTile - 1) / kTile;
  const std::uint32_t tilesDown = (h + kTile - 1) / kTile;
  std::vector<int> low(static_cast<std::size_t>(tilesAcross) * tilesDown, 1020);
  std::vector<int> high(low.size(), 0);
  for (std::uint32_t y = 0; y < h; y += 2) {
    const std::uint8_t* row1 = picture.Row(y);
    const std::uint8_t* row2 = picture.Row(std::min(y + 1, h - 1));
    for (std::uint32_t x = 0; x < w; x += 2) {
      const std::uint32_t x2 = std::min(x + 1, w - 1);
      const int sum = row1[x] + row1[x2] + row2[x] + row2[x2];
      const std::size_t tile = static_cast<std::size_t>(y / kTile) * tilesAcross + x / kTile;
      low[tile] = std::min(low[tile], sum);
      high[tile] = std::max(high[tile], sum);
    }
  }
  std::vector<int> mid(low.size(), -1);
  for (std::uint32_t ty = 0; ty < tilesDown; ++ty) {
    for (std::uint32_t tx = 0; tx < tilesAcross; ++tx) {
      int lowest = 1020, highest = 0;
      for (std::uint32_t ny = ty < 2 ? 0 : ty - 2; ny <= std::min(ty + 2, tilesDown - 1); ++ny) {
        for (std::uint32_t nx = tx < 2 ? 0 : tx - 2; nx <= std::min(tx + 2, tilesAcross - 1); ++nx) {
          lowest = std::min(lowest, low[static_cast<std::size_t>(ny) * tilesAcross + nx]);
          highest = std::max(highest, high[static_cast<std::size_t>(ny) * tilesAcross + nx]);
        }
      }
      if (highest - lowest >= 4 * kPrintRange) mid[static_cast<std::size_t>(ty) * tilesAcross + tx] = (lowest + highest) / 8;
    }
  }
  return mid;
}

}  // namespace

std::vector<std::uint8_t> ThresholdLocally(const GreyPicture& picture) {
  const std::uint32_t w = picture.width();
  const std::uint32_t h = picture.height();
  std::uint32_t tilesAcross = 0;
  const std::vector<int> mid = TileMidLevels(picture, tilesAcross);
  std::vector<std::uint32_t> integral(static_cast<std::size_t>(w + 1) * (h + 1), 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint32_t rowSum = 0;
    for (std::uint32_t x = 0; x < w; ++x) {
      rowSum += picture.At(x, y);
      integral[static_cast<std::size_t>(y + 1) * (w + 1) + x + 1] =
          integral[static_cast<std::size_t>(y) * (w + 1) + x + 1] + rowSum;
    }
  }
  std::vector<std::uint8_t> dark(static_cast<std::size_t>(w) * h, 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint32_t y0 = y > kMeanRadius ? y - kMeanRadius : 0;
    const std::uint32_t y1 = std::min(h, y + kMeanRadius + 1);
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t x0 = x > kMeanRadius ? x - kMeanRadius : 0;
      const std::uint32_t x1 = std::min(w, x + kMeanRadius + 1);
      const std::uint32_t sum = integral[static_cast<std::size_t>(y1) * (w + 1) + x1] -
                                integral[static_cast<std::size_t>(y0) * (w + 1) + x1] -
                                integral[static_cast<std::size_t>(y1) * (w + 1) + x0] +
                                integral[static_cast<std::size_t>(y0) * (w + 1) + x0];
      // Dark below mean - (4 + 0.06 * mean): the margin grows with the light level, so paper
      // noise never reads dark. In integers: 100 * level * n < 94 * sum - 400 * n.
      const auto n = static_cast<std::int64_t>((x1 - x0) * (y1 - y0));
      const int level = picture.At(x, y);
      dark[static_cast<std::size_t>(y) * w + x] =
          100 * level * n < 94 * static_cast<std::int64_t>(sum) - 400 * n ||
          level < mid[static_cast<std::size_t>(y / kTile) * tilesAcross + x / kTile];
    }
  }
  return dark;
}

}  // namespace dmreader::thorough
