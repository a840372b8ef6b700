#include "thorough/local_threshold.h"

#include <algorithm>

namespace dmreader::thorough {
namespace {

constexpr std::uint32_t kMeanRadius = 12;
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
  // The 2x2 sums of each pair of rows, then their lowest and highest per tile.
  const std::uint32_t pairs = (w + 1) / 2;
  std::vector<std::int32_t> pairSums(pairs);
  for (std::uint32_t y = 0; y < h; y += 2) {
    const std::uint8_t* row1 = picture.Row(y);
    const std::uint8_t* row2 = picture.Row(std::min(y + 1, h - 1));
    for (std::uint32_t p = 0; p < w / 2; ++p) {
      pairSums[p] = row1[2 * p] + row1[2 * p + 1] + row2[2 * p] + row2[2 * p + 1];
    }
    if (w % 2) pairSums[pairs - 1] = 2 * (row1[w - 1] + row2[w - 1]);
    int* tileLow = &low[static_cast<std::size_t>(y / kTile) * tilesAcross];
    int* tileHigh = &high[static_cast<std::size_t>(y / kTile) * tilesAcross];
    for (std::uint32_t p = 0; p < pairs; ++p) {
      const std::uint32_t tile = p / (kTile / 2);
      tileLow[tile] = std::min(tileLow[tile], pairSums[p]);
      tileHigh[tile] = std::max(tileHigh[tile], pairSums[p]);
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
  const std::size_t stride = static_cast<std::size_t>(w) + 1;
  // Per column, the sum of the window's rows, kept up to date row by row: a row enters below and
  // one leaves above, so each pixel is added and taken away once and no picture-sized table of
  // sums is written. A window holds at most (2 * kMeanRadius + 1) rows of 255, which fits 16 bits.
  static_assert((2 * kMeanRadius + 1) * 255 <= 0xFFFF, "column sums must fit 16 bits");
  std::vector<std::uint16_t> windowColumns(w, 0);
  auto addRow = [&](std::uint32_t y) {
    const std::uint8_t* row = picture.Row(y);
    for (std::uint32_t x = 0; x < w; ++x) windowColumns[x] = static_cast<std::uint16_t>(windowColumns[x] + row[x]);
  };
  auto removeRow = [&](std::uint32_t y) {
    const std::uint8_t* row = picture.Row(y);
    for (std::uint32_t x = 0; x < w; ++x) windowColumns[x] = static_cast<std::uint16_t>(windowColumns[x] - row[x]);
  };
  for (std::uint32_t y = 0; y < std::min(h, kMeanRadius); ++y) addRow(y);
  if (dark) dark->assign(CheckedArrayBytes(w, h, 1), 0);
  if (darkInverted) darkInverted->assign(CheckedArrayBytes(w, h, 1), 0);
  // Window widths per column, clipped at the picture's sides.
  std::vector<std::int32_t> widths(w);
  for (std::uint32_t x = 0; x < w; ++x) {
    widths[x] = static_cast<std::int32_t>(std::min(w, x + kMeanRadius + 1) - (x > kMeanRadius ? x - kMeanRadius : 0));
  }
  // Per row: the running sums of the window's columns from the left (unsigned: they wrap on
  // pictures wider than about 337k pixels, their differences, a window's sum, do not) and, per
  // pixel, the two sides of the mean rule and the range middles. The rule's products stay below 2^24, so single floats hold them exactly and
  // the comparisons are those of the integers.
  std::vector<std::uint32_t> columns(stride);
  std::vector<std::int32_t> middle(w), middleInverted(w);
  std::vector<float> scale(w), limit(w), limitInverted(w);
  std::uint32_t middleRow = 0xFFFFFFFFu;
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint32_t y0 = y > kMeanRadius ? y - kMeanRadius : 0;
    const std::uint32_t y1 = std::min(h, y + kMeanRadius + 1);
    if (y + kMeanRadius < h) addRow(y + kMeanRadius);
    if (y > kMeanRadius) removeRow(y - kMeanRadius - 1);
    columns[0] = 0;
    for (std::uint32_t x = 0; x < w; ++x) columns[x + 1] = columns[x] + windowColumns[x];
    const auto rows = static_cast<std::int32_t>(y1 - y0);
    // Dark below mean - (4 + 0.06 * mean): the margin grows with the light level, so paper
    // noise never reads dark. In integers: 100 * level * n < 94 * sum - 400 * n; for the negative
    // the level is 255 - level and the sum 255 * n - sum.
    auto rule = [&](std::uint32_t x, std::int32_t sum, std::int32_t count) {
      scale[x] = static_cast<float>(100 * count);
      limit[x] = static_cast<float>(94 * sum - 400 * count);
      limitInverted[x] = static_cast<float>(94 * (255 * count - sum) - 400 * count);
    };
    // Columns whose window lies wholly inside the picture, in a loop the compiler vectorises;
    // then those near the sides.
    const std::uint32_t innerFirst = kMeanRadius;
    const std::uint32_t innerEnd = w > kMeanRadius ? w - kMeanRadius : 0;
    const std::int32_t innerCount = (2 * kMeanRadius + 1) * rows;
    for (std::uint32_t x = innerFirst; x < innerEnd; ++x) {
      rule(x, static_cast<std::int32_t>(columns[x + kMeanRadius + 1] - columns[x - kMeanRadius]), innerCount);
    }
    for (std::uint32_t x = 0; x < w; ++x) {
      if (x == innerFirst && innerFirst < innerEnd) x = innerEnd;
      if (x >= w) break;
      const std::uint32_t x0 = x > kMeanRadius ? x - kMeanRadius : 0;
      rule(x, static_cast<std::int32_t>(columns[x0 + static_cast<std::uint32_t>(widths[x])] - columns[x0]),
           widths[x] * rows);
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
    if (dark) {
      std::uint8_t* out = dark->data() + static_cast<std::size_t>(y) * w;
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::int32_t level = row[x];
        out[x] = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(level) * scale[x] < limit[x]) |
                                           static_cast<int>(level < middle[x]));
      }
    }
    if (darkInverted) {
      std::uint8_t* out = darkInverted->data() + static_cast<std::size_t>(y) * w;
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::int32_t level = 255 - row[x];
        out[x] = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(level) * scale[x] < limitInverted[x]) |
                                           static_cast<int>(level < middleInverted[x]));
      }
    }
  }
}

}  // namespace dmreader::thorough
