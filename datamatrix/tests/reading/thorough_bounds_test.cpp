// The thorough search's bounds: sizes that cannot wrap on a 32-bit build, work that follows the
// search rectangle rather than the picture, grid points that stay finite for any outline, and
// window sums that stay exact on any width. These run on every target the reader ships on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "reading/scan_helpers.h"
#include "support/degraded_symbols.h"
#include "support/dib_builder.h"
#include "thorough/grey_picture.h"
#include "thorough/grid_reader.h"
#include "thorough/local_threshold.h"
#include "thorough/module_reading.h"

namespace dmreader::test {
namespace {

using thorough::GreyPicture;
using thorough::Outline;

constexpr std::uint32_t kThorough = LUMOBARDMREADER_SEARCH_THOROUGH;

TEST(ThoroughBounds, ArrayBytesNeverWrap) {
  constexpr bool kNarrow = sizeof(std::size_t) == 4;
  EXPECT_EQ(thorough::CheckedArrayBytes(0, 0xFFFFFFFFu, 1), 0u);
  EXPECT_EQ(thorough::CheckedArrayBytes(2480, 3508, 4), std::size_t{2480} * 3508 * 4);
  // 2^32 + 65536 bytes: a wrapped 32-bit size would be 65536.
  if (kNarrow) {
    EXPECT_THROW(thorough::CheckedArrayBytes(65536, 65537, 1), std::bad_alloc);
    // Below 2^32 but above what one object may span on a 32-bit target.
    EXPECT_THROW(thorough::CheckedArrayBytes(50000, 50000, 1), std::bad_alloc);
  } else {
    EXPECT_EQ(thorough::CheckedArrayBytes(65536, 65537, 1), std::uint64_t{65536} * 65537);
  }
  EXPECT_THROW(thorough::CheckedArrayBytes(0xFFFFFFFFu, 0xFFFFFFFFu, 4), std::bad_alloc);
  EXPECT_THROW(thorough::CheckedArrayBytes(std::uint64_t{1} << 40, 1, 1), std::bad_alloc);
  GreyPicture picture;
  if (kNarrow) {
    EXPECT_THROW(picture.Allocate(65536, 65537), std::bad_alloc);
  }
}

// A random picture in every depth, bottom-up and top-down, read whole and in rectangles (one of
// them reaching past the picture): each rectangle holds exactly the whole picture's pixels there.
TEST(ThoroughBounds, RectangleReadsTheSamePixelsAsTheWholePicture) {
  std::mt19937 random(5);
  Picture picture(37, 23);
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) picture.Set(x, y, static_cast<std::uint8_t>(random()));
  }
  struct Rectangle {
    std::uint32_t left, top, right, bottom;
  };
  for (const DibFormat format :
       {DibFormat::kOneBitEntry0White, DibFormat::kOneBitEntry0Black, DibFormat::kGrey8, DibFormat::kRgb24}) {
    for (const bool topDown : {false, true}) {
      const std::vector<std::uint8_t> dib = BuildDib(picture, format, {.topDown = topDown});
      GreyPicture whole;
      ASSERT_EQ(whole.Read(dib.data()), kOk);
      ASSERT_EQ(whole.width(), picture.width());
      for (const Rectangle r : {Rectangle{0, 0, 36, 22}, Rectangle{9, 3, 30, 20}, Rectangle{17, 1, 17, 1},
                                Rectangle{33, 19, 1000, 1000}}) {
        GreyPicture part;
        ASSERT_EQ(part.Read(dib.data(), r.left, r.top, r.right, r.bottom), kOk);
        EXPECT_EQ(part.left(), r.left);
        EXPECT_EQ(part.top(), r.top);
        ASSERT_EQ(part.width(), std::min(r.right, 36u) - r.left + 1);
        ASSERT_EQ(part.height(), std::min(r.bottom, 22u) - r.top + 1);
        for (std::uint32_t y = 0; y < part.height(); ++y) {
          for (std::uint32_t x = 0; x < part.width(); ++x) {
            ASSERT_EQ(part.At(x, y), whole.At(r.left + x, r.top + y))
                << "format " << static_cast<int>(format) << " top-down " << topDown << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// 65536 x 65537 white 1-bit pixels (512 MB of DIB, 2^32 + 65536 grey pixels) with a 64 x 64
// search rectangle: the thorough search reads the rectangle only. Reading the whole picture wrapped
// its size on 32-bit targets and overran the buffer, and on 64-bit took 4 GB. The DIB's zeroed
// pages are never touched by a search that keeps to the rectangle.
TEST(ThoroughBounds, HugePictureWithSmallSearchRectangle) {
  constexpr std::uint32_t kWidth = 65536;
  constexpr std::uint32_t kHeight = 65537;
  constexpr std::size_t kStride = kWidth / 8;
  const std::size_t bytes = kDibHeaderSize + 8 + kStride * kHeight;
  auto* dib = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
  if (dib == nullptr) GTEST_SKIP() << "no room for a 512 MB picture here";
  std::vector<std::uint8_t> header(kDibHeaderSize + 8, 0);
  WriteLe32(header, dib_field::kSize, 40);
  WriteLe32(header, dib_field::kWidth, kWidth);
  WriteLe32(header, dib_field::kHeight, kHeight);
  WriteLe16(header, dib_field::kPlanes, 1);
  WriteLe16(header, dib_field::kBitCount, 1);
  WriteLe32(header, dib_field::kSizeImage, static_cast<std::uint32_t>(kStride * kHeight));
  WriteLe32(header, dib_field::kClrUsed, 2);
  // Entry 0 white, entry 1 black: the zero bits are white.
  header[kDibHeaderSize] = header[kDibHeaderSize + 1] = header[kDibHeaderSize + 2] = 255;
  std::memcpy(dib, header.data(), header.size());

  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, dib);
  LUMOBARDMREADER_SetSearchOptions(scanner, kThorough);
  scanner->searchX = 40000;
  scanner->searchY = 50000;
  scanner->searchWidth = 64;
  scanner->searchHeight = 64;
  const auto status = LUMOBARDMREADER_ScanBar(scanner);
  const int count = LUMOBARDMREADER_GetBarcodeCount(scanner);
  LUMOBARDMREADER_FreeBarScanner(scanner);
  std::free(dib);
  // A 32-bit process that cannot hold the usual passes' 512 MB working copy stops before the
  // thorough search (memory exhausted): the wrap itself is then covered by ArrayBytesNeverWrap.
  if (status == 10) GTEST_SKIP() << "the usual passes' working copy does not fit this process";
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(count, 0);
}

// A symbol only the thorough search reads, in a larger picture, scanned whole and through a
// search rectangle around it: the same text, pass and corners (in picture coordinates) both ways.
TEST(ThoroughBounds, SearchRectangleGivesPictureCoordinates) {
  if (!DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  const SetSymbol symbol = MakeSetSymbol(2);
  const Picture degraded = RenderDegraded(symbol.grid, Degradation::kBlurred, 2);
  constexpr std::uint32_t kLeft = 230, kTop = 170;
  Picture picture(degraded.width() + 400, degraded.height() + 300);
  for (std::uint32_t y = 0; y < degraded.height(); ++y) {
    for (std::uint32_t x = 0; x < degraded.width(); ++x) picture.Set(kLeft + x, kTop + y, degraded.At(x, y));
  }
  for (const DibFormat format : {DibFormat::kGrey8, DibFormat::kRgb24}) {
    const std::vector<std::uint8_t> dib = BuildDib(picture, format);
    const ScanOutcome whole = Scan(dib, {.searchOptions = kThorough});
    ASSERT_EQ(whole.symbols.size(), 1u) << static_cast<int>(format);
    EXPECT_EQ(whole.symbols[0].value, symbol.text);
    EXPECT_EQ(whole.symbols[0].pass, LUMOBARDMREADER_PASS_THOROUGH);
    const ScanOutcome part = Scan(dib, {.searchX = kLeft - 20, .searchY = kTop - 30,
                                        .searchWidth = degraded.width() + 50, .searchHeight = degraded.height() + 45,
                                        .searchOptions = kThorough});
    ASSERT_EQ(part.symbols.size(), 1u) << static_cast<int>(format);
    EXPECT_EQ(part.symbols[0].value, symbol.text);
    EXPECT_LE(CornerError(part.symbols[0].corners, whole.symbols[0].corners), 1.0);
    for (const PointXY& corner : part.symbols[0].corners) {
      EXPECT_GE(corner.x, kLeft);
      EXPECT_GE(corner.y, kTop);
    }
  }
}

// Outlines a candidate search can hand over only by mistake: crossed, collapsed, in a line, with a
// NaN or a huge corner. Their grids pass through the horizon (denominator 0) inside or near the
// unit square. Every grid point stays finite, every sample a grey level, and no outline reads.
TEST(ThoroughBounds, DegenerateOutlinesGiveFinitePointsAndNoRead) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const Outline outlines[] = {
      {Point{10, 10}, Point{50, 50}, Point{50, 10}, Point{10, 50}},  // crossed (a bow tie)
      {Point{0, 0}, Point{40, 0}, Point{1, 1}, Point{0, 40}},        // p3 pulled onto p1
      {Point{20, 20}, Point{20, 20}, Point{20, 20}, Point{20, 20}},  // one point
      {Point{0, 0}, Point{10, 10}, Point{20, 20}, Point{30, 30}},    // a line
      {Point{0, 0}, Point{40, 0}, Point{40, kNaN}, Point{0, 40}},
      {Point{0, 0}, Point{1e300, 0}, Point{40, 40}, Point{0, kInf}},
  };
  Picture levels(64, 64);
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) levels.Set(x, y, static_cast<std::uint8_t>((x * 7 + y * 13) % 256));
  }
  const std::vector<std::uint8_t> dib = BuildDib(levels, DibFormat::kGrey8);
  GreyPicture picture;
  ASSERT_EQ(picture.Read(dib.data()), kOk);
  for (std::size_t k = 0; k < std::size(outlines); ++k) {
    const thorough::ProjectiveGrid grid(outlines[k]);
    for (int i = -20; i <= 40; ++i) {
      for (int j = -20; j <= 40; ++j) {
        const Point p = grid.At(i / 20.0, j / 20.0);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "outline " << k << " at " << i << "," << j;
        const double level = picture.Sample(p.x, p.y);
        ASSERT_TRUE(level >= 0 && level <= 255) << "outline " << k << " at " << i << "," << j;
      }
    }
    const double level = thorough::ModuleLevel(picture, grid, 3, 4, 10, 10);
    EXPECT_TRUE(level >= 0 && level <= 255) << "outline " << k;
    DecodeContext context{};
    Outline found{};
    const std::array<Point, 4> corners = outlines[k];
    EXPECT_FALSE(thorough::ReadQuadrilateral(picture, corners, context, found)) << "outline " << k;
  }
  // Sampling itself takes NaN and infinite coordinates as the nearest edge.
  EXPECT_TRUE(std::isfinite(picture.Sample(kNaN, 5)));
  EXPECT_TRUE(std::isfinite(picture.Sample(5, kNaN)));
  EXPECT_EQ(picture.Sample(kInf, -kInf), picture.At(63, 0));
}

// Pixels in weak contrast (no 2x2-mean range reaches print), so only the mean rule decides: dark
// below mean - (4 + 0.06 * mean) over the 25x25 window clipped at the sides. The window sums are
// kept up to date row by row; on pictures shorter, narrower or just wider than the window every
// pixel must be called as a direct count of its window calls it, in both polarities.
TEST(ThoroughBounds, WindowSumsMatchADirectCountAtEverySize) {
  constexpr int kRadius = 12;
  std::mt19937 random(17);
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1},   {5, 40}, {40, 5},  {12, 13}, {13, 12},
                                                           {25, 25}, {26, 27}, {60, 31}, {31, 60}, {90, 90}};
  for (const auto& [width, height] : sizes) {
    GreyPicture picture;
    std::uint8_t* pixels = picture.Allocate(width, height);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
      pixels[i] = static_cast<std::uint8_t>(110 + random() % 30);
    }
    std::vector<std::uint8_t> dark, inverted;
    thorough::ThresholdLocally(picture, &dark, &inverted);
    ASSERT_EQ(dark.size(), std::size_t{width} * height);
    ASSERT_EQ(inverted.size(), dark.size());
    int darkCount = 0, invertedCount = 0;
    for (int y = 0; y < static_cast<int>(height); ++y) {
      for (int x = 0; x < static_cast<int>(width); ++x) {
        std::int64_t sum = 0, count = 0;
        for (int wy = std::max(0, y - kRadius); wy <= std::min<int>(height - 1, y + kRadius); ++wy) {
          for (int wx = std::max(0, x - kRadius); wx <= std::min<int>(width - 1, x + kRadius); ++wx) {
            sum += pixels[static_cast<std::size_t>(wy) * width + wx];
            ++count;
          }
        }
        const std::int64_t level = pixels[static_cast<std::size_t>(y) * width + x];
        const bool expectDark = 100 * level * count < 94 * sum - 400 * count;
        const bool expectInverted = 100 * (255 - level) * count < 94 * (255 * count - sum) - 400 * count;
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        ASSERT_EQ(dark[at], expectDark ? 1 : 0) << width << "x" << height << " at " << x << "," << y;
        ASSERT_EQ(inverted[at], expectInverted ? 1 : 0) << width << "x" << height << " at " << x << "," << y;
        darkCount += expectDark;
        invertedCount += expectInverted;
      }
    }
    // Levels spread over 30 grey levels put pixels on both sides of the rule on larger pictures.
    if (width * height >= 600) {
      EXPECT_GT(darkCount, 0) << width << "x" << height;
      EXPECT_GT(invertedCount, 0) << width << "x" << height;
    }
  }
}

// Small squares on light paper repeated across a picture 600,000 pixels wide, past where the
// window's running column sums leave 31 bits (about 337k pixels of 255 x 25 rows, here about 380k):
// far right, every pixel is called as in a narrow picture of the same pattern.
TEST(ThoroughBounds, WideWindowThresholdsLikeANarrowOne) {
  constexpr std::uint32_t kPeriod = 64;
  constexpr std::uint32_t kHeight = 30;
  auto level = [](std::uint32_t x, std::uint32_t y) -> std::uint8_t {
    const std::uint32_t cx = x % kPeriod;
    return (cx >= 16 && cx < 28 && y >= 9 && y < 21) ? 30 : (cx % 7 == 0 ? 200 : 250);
  };
  auto threshold = [&](std::uint32_t width, std::vector<std::uint8_t>& dark, std::vector<std::uint8_t>& inverted) {
    GreyPicture picture;
    std::uint8_t* pixels = picture.Allocate(width, kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = level(x, y);
    }
    thorough::ThresholdLocally(picture, &dark, &inverted);
  };
  constexpr std::uint32_t kNarrow = 5 * kPeriod;
  constexpr std::uint32_t kWide = 600000;  // a multiple of the period
  std::vector<std::uint8_t> narrowDark, narrowInverted, wideDark, wideInverted;
  threshold(kNarrow, narrowDark, narrowInverted);
  threshold(kWide, wideDark, wideInverted);
  ASSERT_EQ(wideDark.size(), std::size_t{kWide} * kHeight);
  int darkCount = 0;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = kWide - 3 * kPeriod; x < kWide - kPeriod; ++x) {
      const std::uint32_t narrowX = 2 * kPeriod + x % kPeriod;
      const std::size_t wideAt = static_cast<std::size_t>(y) * kWide + x;
      const std::size_t narrowAt = static_cast<std::size_t>(y) * kNarrow + narrowX;
      ASSERT_EQ(wideDark[wideAt], narrowDark[narrowAt]) << x << "," << y;
      ASSERT_EQ(wideInverted[wideAt], narrowInverted[narrowAt]) << x << "," << y;
      darkCount += wideDark[wideAt];
    }
  }
  // The squares are there to be found: the comparison is not of two empty pictures.
  EXPECT_GT(darkCount, 2 * 12 * 10);
}

}  // namespace
}  // namespace dmreader::test
