/*
 * Turns scanned grey images into packed one-bit pages and edits them. OtsuThreshold picks a cut
 * from the image's own histogram, and Binarise packs every pixel darker than that cut as a set
 * bit. ClipToPage and Crop copy out a rectangle, and TurnUpsideDown rotates a page by 180 degrees.
 * All of these rely on the BilevelPage layout, where each row takes stride bytes, that is the
 * width rounded up to whole bytes.
 */
#include "bilevel_page.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace wexa::adapters {

// The bits start at zero, so a new page is all white; a width of 10 gives a stride of 2 bytes per
// row.
BilevelPage::BilevelPage(int w, int h, int resolution) : width(w), height(h), dpi(resolution) {
  if (w < 0 || h < 0) throw std::invalid_argument("negative page size");
  bits.assign(static_cast<std::size_t>(stride()) * h, 0);
}

// Nothing is bounds-checked, so the caller keeps x and y on the page. For example, x = 10 lands in
// byte 1 with the mask 0x80 >> 2 = 0x20.
void BilevelPage::SetBlack(int x, int y, bool on) {
  auto& byte = bits[static_cast<std::size_t>(y) * stride() + x / 8];
  const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
  byte = on ? (byte | mask) : (byte & ~mask);
}

// This picks the cut that maximises the unnormalised between-class variance countBelow *
// countAbove * (meanBelow - meanAbove)². An empty image returns 128.
int OtsuThreshold(const GreyImage& grey) {
  std::array<std::uint64_t, 256> histogram{};
  for (auto s : grey.samples) ++histogram[s];
  const double total = static_cast<double>(grey.samples.size());
  if (total == 0) return 128;
  double sumAll = 0;
  for (int i = 0; i < 256; ++i) sumAll += i * static_cast<double>(histogram[i]);

  double sumBelow = 0, countBelow = 0, bestVariance = -1;
  int best = 128;
  for (int t = 0; t < 256; ++t) {
    countBelow += histogram[t];
    if (countBelow == 0) continue;
    const double countAbove = total - countBelow;
    // Once every sample lies at or below t, no later cut can split the page into two classes.
    if (countAbove == 0) break;
    sumBelow += t * static_cast<double>(histogram[t]);
    const double meanBelow = sumBelow / countBelow;
    const double meanAbove = (sumAll - sumBelow) / countAbove;
    const double variance = countBelow * countAbove * (meanBelow - meanAbove) * (meanBelow - meanAbove);
    // The comparison is strict, so ties keep the lowest cut. With samples only at 20 and 200, the
    // cut t = 20 wins, the function returns 21, and Binarise's `<` test makes 20 black and 200
    // white.
    if (variance > bestVariance) {
      bestVariance = variance;
      best = t + 1;  // samples below the cut are dark, so the cut lies just above class one
    }
  }
  // A blank sheet has one class only; its cut must not turn paper noise into print.
  return bestVariance <= 0 ? 0 : best;
}

// The page starts white, so the loop only sets bits.
BilevelPage Binarise(const GreyImage& grey, int threshold) {
  if (grey.samples.size() != static_cast<std::size_t>(grey.width) * grey.height)
    throw std::invalid_argument("grey image size does not match its samples");
  BilevelPage page(grey.width, grey.height, grey.dpi);
  for (int y = 0; y < grey.height; ++y) {
    const auto* in = grey.samples.data() + static_cast<std::size_t>(y) * grey.width;
    auto* out = page.bits.data() + static_cast<std::size_t>(y) * page.stride();
    for (int x = 0; x < grey.width; ++x)
      if (in[x] < threshold) out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  return page;
}

BilevelPage Binarise(const GreyImage& grey) { return Binarise(grey, OtsuThreshold(grey)); }

// The sums are taken in long so that left + width cannot overflow, and a negative size counts as
// 0. For example, left -5 and width 20 on a 10-pixel page clip to left 0 and width 10.
PixelRect ClipToPage(const BilevelPage& page, PixelRect r) {
  const long left = std::max(0, r.left), top = std::max(0, r.top);
  const long right = std::min<long>(page.width, static_cast<long>(r.left) + std::max(0, r.width));
  const long bottom = std::min<long>(page.height, static_cast<long>(r.top) + std::max(0, r.height));
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

// A rectangle wholly off the page yields a 0 x 0 page.
BilevelPage Crop(const BilevelPage& page, PixelRect rect) {
  const auto r = ClipToPage(page, rect);
  BilevelPage out(r.width, r.height, page.dpi);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (page.IsBlack(r.left + x, r.top + y)) out.SetBlack(x, y, true);
  return out;
}

namespace {

// Each byte's bits in reverse order.
constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
  std::array<std::uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int reversed = 0;
    // Bit b moves to bit 7 - b.
    for (int bit = 0; bit < 8; ++bit)
      if (value & (1 << bit)) reversed |= 0x80 >> bit;
    table[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(reversed);
  }
  return table;
}();

}  // namespace

void TurnUpsideDown(BilevelPage& page) {
  if (page.empty()) return;
  const auto stride = static_cast<std::size_t>(page.stride());
  // For example, width 10 gives stride 2 and padding 6.
  const int padding = static_cast<int>(stride * 8) - page.width;  // unused bits at each row's end
  std::vector<std::uint8_t> turned(page.bits.size(), 0);
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* from = page.bits.data() + static_cast<std::size_t>(y) * stride;
    // Row y moves to row height - 1 - y.
    std::uint8_t* to = turned.data() + static_cast<std::size_t>(page.height - 1 - y) * stride;
    // Reversed byte by byte, the row ends with the padding in front: shift it out to the left.
    for (std::size_t i = 0; i < stride; ++i) to[i] = kReversedBits[from[stride - 1 - i]];
    if (padding == 0) continue;
    // Going upward, the loop still reads to[i + 1] unshifted when it shifts to[i], so that byte's
    // top bits fill the gap.
    for (std::size_t i = 0; i < stride; ++i) {
      const unsigned next = i + 1 < stride ? to[i + 1] : 0u;
      to[i] = static_cast<std::uint8_t>((to[i] << padding) | (next >> (8 - padding)));
    }
  }
  page.bits = std::move(turned);
}

}  // namespace wexa::adapters
