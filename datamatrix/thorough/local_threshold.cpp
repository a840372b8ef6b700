#include "thorough/local_threshold.h"

#include <algorithm>

namespace dmreader::thorough {
namespace {

constexpr int kMeanRadius = 12;
constexpr std::uint32_t kTile = 8;
// Smallest range of 2x2 means, in grey levels, that counts as print rather than paper noise.
constexpr int kPrintRange = 40;

// Per 8x8 tile, the sum of the lowest and the highest 2x2-mean sum (each four pixels) around it
// (over 5x5 tiles), or -1 where that range is below kPrintRange: there is no print near the tile.
// The middle of the range is a quarter of the value for the picture as given, and
// (2040 - value) / 8 for its negative.
std::vector<int> TileRangeSums(const GreyPicture& picture, std::uint32_t& tilesAcross) {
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
  std::vector<int> rangeSum(low.size(), -1);
  for (std::uint32_t ty = 0; ty < tilesDown; ++ty) {
    for (std::uint32_t tx = 0; tx < tilesAcross; ++tx) {
      int lowest = 1020, highest = 0;
      for (std::uint32_t ny = ty < 2 ? 0 : ty - 2; ny <= std::min(ty + 2, tilesDown - 1); ++ny) {
        for (std::uint32_t nx = tx < 2 ? 0 : tx - 2; nx <= std::min(tx + 2, tilesAcross - 1); ++nx) {
          lowest = std::min(lowest, low[static_cast<std::size_t>(ny) * tilesAcross + nx]);
          highest = std::max(highest, high[static_cast<std::size_t>(ny) * tilesAcross + nx]);
        }
      }
      if (highest - lowest >= 4 * kPrintRange) rangeSum[static_cast<std::size_t>(ty) * tilesAcross + tx] = lowest + highest;
    }
  }
  return rangeSum;
}

}  // namespace

void ThresholdLocally(const GreyPicture& picture, std::vector<std::uint8_t>* dark,
                      std::vector<std::uint8_t>* darkInverted) {
  const std::uint32_t w = picture.width();
  const std::uint32_t h = picture.height();
  std::uint32_t tilesAcross = 0;
  const std::vector<int> rangeSum = TileRangeSums(picture, tilesAcross);
  const std::size_t stride = w + 1;
  std::vector<std::uint32_t> integral(stride * (h + 1), 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = picture.Row(y);
    std::uint32_t rowSum = 0;
    for (std::uint32_t x = 0; x < w; ++x) {
      rowSum += row[x];
      integral[(y + 1) * stride + x + 1] = integral[y * stride + x + 1] + rowSum;
    }
  }
  if (dark) dark->assign(static_cast<std::size_t>(w) * h, 0);
  if (darkInverted) darkInverted->assign(static_cast<std::size_t>(w) * h, 0);
  // Per row: the window's column sums, its sum and size per pixel, and the range middles per pixel.
  std::vector<std::int32_t> columns(stride), sum(w), count(w), middle(w), middleInverted(w);
  std::uint32_t middleRow = 0xFFFFFFFFu;
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint32_t y0 = y > kMeanRadius ? y - kMeanRadius : 0;
    const std::uint32_t y1 = std::min(h, y + kMeanRadius + 1);
    const std::uint32_t* upper = &integral[y0 * stride];
    const std::uint32_t* lower = &integral[y1 * stride];
    for (std::size_t x = 0; x < stride; ++x) columns[x] = static_cast<std::int32_t>(lower[x] - upper[x]);
    const auto rows = static_cast<std::int32_t>(y1 - y0);
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t x0 = x > kMeanRadius ? x - kMeanRadius : 0;
      const std::uint32_t x1 = std::min(w, x + kMeanRadius + 1);
      sum[x] = columns[x1] - columns[x0];
      count[x] = static_cast<std::int32_t>(x1 - x0) * rows;
    }
    if (y / kTile != middleRow) {
      middleRow = y / kTile;
      for (std::uint32_t x = 0; x < w; ++x) {
        const int range = rangeSum[static_cast<std::size_t>(middleRow) * tilesAcross + x / kTile];
        middle[x] = range < 0 ? -1 : range / 8;
        middleInverted[x] = range < 0 ? -1 : (2040 - range) / 8;
      }
    }
    const std::uint8_t* row = picture.Row(y);
    // Dark below mean - (4 + 0.06 * mean): the margin grows with the light level, so paper
    // noise never reads dark. In integers: 100 * level * n < 94 * sum - 400 * n; for the negative
    // the level is 255 - level and the sum 255 * n - sum.
    if (dark) {
      std::uint8_t* out = dark->data() + static_cast<std::size_t>(y) * w;
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::int32_t level = row[x];
        out[x] = (100 * level * count[x] < 94 * sum[x] - 400 * count[x]) | (level < middle[x]);
      }
    }
    if (darkInverted) {
      std::uint8_t* out = darkInverted->data() + static_cast<std::size_t>(y) * w;
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::int32_t level = 255 - row[x];
        const std::int32_t inverseSum = 255 * count[x] - sum[x];
        out[x] = (100 * level * count[x] < 94 * inverseSum - 400 * count[x]) | (level < middleInverted[x]);
      }
    }
  }
}

}  // namespace dmreader::thorough
