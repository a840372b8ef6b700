// The binarisation reads stored rows in place, in word-sized steps, with split histograms and a
// table-driven colour conversion. These tests hold every output bit of it to a plain per-pixel
// reading of the same DIB bytes, over random sizes, row orders, short rows and contents.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "image/bilevel_import.h"
#include "image/binarise.h"
#include "image/dib_import.h"
#include "image/sc_image.h"
#include "image/split_histogram.h"
#include "image_test_support.h"

namespace dmreader {
namespace {

using test::OwnedImage;

struct RawDib {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitDepth = 8;
  bool topDown = false;
  std::uint32_t sizeImage = 0;   // as written into the header; 0 = rows of the full stride
  std::vector<std::uint8_t> bytes;  // header, colour table and exactly the rows the header promises

  std::uint32_t Stride() const { return (bitDepth * width + 31) / 32 * 4; }
  std::uint32_t RowLength() const { return sizeImage == 0 ? Stride() : sizeImage / height; }
};

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

// A DIB whose row bytes, padding included, are drawn by `level`.
template <typename LevelSource>
RawDib MakeDib(std::uint32_t width, std::uint32_t height, std::uint32_t bitDepth, bool topDown,
               std::uint32_t rowLength, LevelSource level) {
  RawDib dib{width, height, bitDepth, topDown, rowLength * height, {}};
  const std::size_t table = bitDepth == 8 ? 1024 : 0;
  dib.bytes.assign(40 + table + static_cast<std::size_t>(dib.RowLength()) * height, 0);
  Put32(dib.bytes, 0, 40);
  Put32(dib.bytes, 4, width);
  Put32(dib.bytes, 8, topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height);
  dib.bytes[12] = 1;
  dib.bytes[14] = static_cast<std::uint8_t>(bitDepth);
  Put32(dib.bytes, 20, dib.sizeImage);
  for (std::size_t i = 0; i < table; i += 4) {
    dib.bytes[40 + i] = dib.bytes[41 + i] = dib.bytes[42 + i] = static_cast<std::uint8_t>(i / 4);
  }
  for (std::size_t i = 40 + table; i < dib.bytes.size(); ++i) dib.bytes[i] = level();
  return dib;
}

// The plain reading: every byte a row lacks is white (0xFF), grey = (30 R + 59 G + 11 B + 50) / 100,
// one histogram, dark below three quarters of the iterated threshold; stored rows as the DIB
// holds them bottom-up, padding and unused bits light (clear, since entry 0 is white).
std::vector<std::uint8_t> ReferenceBits(const RawDib& dib) {
  const std::size_t table = dib.bitDepth == 8 ? 1024 : 0;
  const std::uint32_t rowLength = dib.RowLength();
  auto byteAt = [&](std::uint32_t stored, std::uint32_t i) -> std::uint32_t {
    const std::uint32_t sourceRow = dib.topDown ? dib.height - 1 - stored : stored;
    return i < rowLength ? dib.bytes[40 + table + static_cast<std::size_t>(sourceRow) * rowLength + i] : 0xFFu;
  };
  auto greyAt = [&](std::uint32_t stored, std::uint32_t x) -> std::uint32_t {
    if (dib.bitDepth == 8) return byteAt(stored, x);
    return (30 * byteAt(stored, 3 * x + 2) + 59 * byteAt(stored, 3 * x + 1) + 11 * byteAt(stored, 3 * x) + 50) / 100;
  };
  GreyHistogram histogram{};
  for (std::uint32_t stored = 0; stored < dib.height; ++stored) {
    for (std::uint32_t x = 0; x < dib.width; ++x) ++histogram[greyAt(stored, x)];
  }
  const std::uint32_t level = BinarisationLevel(IteratedMeansThreshold(histogram));
  const std::uint32_t stride = (dib.width + 31) / 32 * 4;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * dib.height, 0);
  for (std::uint32_t stored = 0; stored < dib.height; ++stored) {
    for (std::uint32_t x = 0; x < dib.width; ++x) {
      if (greyAt(stored, x) < level) bits[stored * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return bits;
}

void ExpectBits(const ScImage& image, const RawDib& dib, const std::vector<std::uint8_t>& expected,
                const std::string& what) {
  ASSERT_EQ(image.bitDepth, 1) << what;
  ASSERT_EQ(image.width, dib.width) << what;
  ASSERT_EQ(image.height, dib.height) << what;
  ASSERT_EQ(image.polarity, SC_POLARITY_ENTRY0_WHITE) << what;
  ASSERT_EQ(std::vector<std::uint8_t>(image.pixels, image.pixels + image.pixelSize), expected) << what;
}

TEST(BinariseEquivalence, EveryBitMatchesThePlainPerPixelReading) {
  std::mt19937 random(20261213);
  auto pick = [&random](std::uint32_t low, std::uint32_t high) {
    return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
  };
  for (int round = 0; round < 400; ++round) {
    // Now and then a wide page, so every lane of the word-sized loops and the tails are used.
    const std::uint32_t width = round % 40 == 0 ? pick(200, 700) : pick(1, 70);
    // Now and then a tall page, whose level is first predicted from every sixteenth row.
    const std::uint32_t height = round % 8 == 3 ? pick(17, 90) : pick(1, 7);
    const std::uint32_t bitDepth = pick(0, 1) == 0 ? 8 : 24;
    const bool topDown = pick(0, 3) == 0;
    const std::uint32_t stride = (bitDepth * width + 31) / 32 * 4;
    // Mostly full rows; otherwise rows shorter than their pixels (0 writes biSizeImage 0).
    const std::uint32_t rowLength = pick(0, 2) != 0 ? stride : pick(0, stride);
    const std::uint32_t content = pick(0, 3);
    auto paper = static_cast<std::uint8_t>(pick(0, 255));
    auto level = [&]() -> std::uint8_t {
      switch (content) {
        case 3:  // stretches of one level, as blank paper and solid print give, changing now and then
          if (pick(0, 19) == 0) paper = static_cast<std::uint8_t>(pick(0, 255));
          return paper;
        case 0:  // anything
          return static_cast<std::uint8_t>(pick(0, 255));
        case 1:  // paper with a little noise and sparse dark print
          return pick(0, 9) == 0 ? static_cast<std::uint8_t>(pick(0, 60)) : static_cast<std::uint8_t>(pick(200, 255));
        default:  // one level throughout
          return paper;
      }
    };
    RawDib dib = MakeDib(width, height, bitDepth, topDown, rowLength, level);
    if (round % 16 == 3) {
      // Every sixteenth row unlike the rest (dark, or a few levels off), so that the predicted
      // level misses the page's level by much or by little.
      const std::size_t table = bitDepth == 8 ? 1024 : 0;
      const std::uint32_t shift = pick(0, 1) == 0 ? 200 : pick(1, 12);
      for (std::uint32_t row = 0; row < height; row += 16) {
        std::uint8_t* bytes = dib.bytes.data() + 40 + table + static_cast<std::size_t>(row) * dib.RowLength();
        for (std::uint32_t i = 0; i < dib.RowLength(); ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] > shift ? bytes[i] - shift : 0);
      }
    }
    const std::vector<std::uint8_t> expected = ReferenceBits(dib);
    const std::string what = "round " + std::to_string(round) + ": " + std::to_string(width) + "x" +
                             std::to_string(height) + " at " + std::to_string(bitDepth) + " bits, row length " +
                             std::to_string(dib.RowLength()) + (topDown ? ", top-down" : "");

    OwnedImage inPlace;
    ASSERT_EQ(ImportPackedDib(*inPlace, dib.bytes.data()), kOk) << what;
    ASSERT_EQ(Binarise(*inPlace), kOk) << what;
    ExpectBits(*inPlace, dib, expected, "imported, then binarised; " + what);

    OwnedImage direct;
    ASSERT_EQ(ImportBilevel(*direct, dib.bytes.data()), kOk) << what;
    ExpectBits(*direct, dib, expected, "binarised from the DIB; " + what);
  }
}

TEST(BinariseEquivalence, SplitHistogramGivesTheThresholdOfTheFullHistogram) {
  // Paper levels at and near both ends of the scale (where the paper window is clamped) and in
  // the middle; pages of blank paper, of paper noise narrower and wider than the window, and of
  // print gathered tightly or loosely round an ink level, dark or light, apart from the paper or
  // overlapping it (the ink window then gives way); handed over in pieces of any length, so that
  // pieces end inside the 16-pixel blocks. Where the iteration reaches a window the split
  // histogram must say so instead of guessing.
  std::mt19937 random(2215);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int exact = 0;
  int deferred = 0;
  for (int paper : {0, 7, 15, 16, 17, 60, 100, 238, 239, 240, 250, 255}) {
    for (int spread : {0, 10, 40, 255}) {
      for (int printEvery : {0, 3, 30}) {
        for (int ink : {0, 30, 120, 250}) {
          for (int inkSpread : {3, 45}) {
            SplitHistogram split(static_cast<std::uint8_t>(paper), static_cast<std::uint8_t>(ink));
            GreyHistogram plain{};
            std::vector<std::uint8_t> pixels;
            for (int piece = 0; piece < 20; ++piece) {
              pixels.resize(static_cast<std::size_t>(pick(0, 300)));
              for (auto& level : pixels) {
                const bool print = printEvery != 0 && pick(0, printEvery) == 0;
                const int noisy = print ? ink + pick(-inkSpread, inkSpread) : paper + pick(-spread, spread);
                level = static_cast<std::uint8_t>(std::clamp(noisy, 0, 255));
                ++plain[level];
              }
              split.Add(pixels.data(), static_cast<std::uint32_t>(pixels.size()));
            }
            const std::optional<std::uint32_t> threshold = split.Threshold();
            if (threshold) {
              ASSERT_EQ(*threshold, IteratedMeansThreshold(plain))
                  << "paper " << paper << ", spread " << spread << ", ink " << ink << ", ink spread " << inkSpread;
              ++exact;
            } else {
              ++deferred;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(exact, 500);
  EXPECT_GT(deferred, 20);
}

TEST(BinariseEquivalence, ColourConversionsGiveTheExactGreyOfEveryColour) {
  // Every one of the 2^24 colours, through every way of converting this processor supports (the
  // tables that every target has included). A row of 256 + 16 + 9 pixels leaves the AVX2 loop 16
  // pixels for the SSSE3 loop and 9 for the tables.
  std::vector<ColourKernel> kernels = {ColourKernel::kTables};
  if (BestColourKernel() != ColourKernel::kTables) kernels.push_back(ColourKernel::kSsse3);
  if (BestColourKernel() == ColourKernel::kAvx2) kernels.push_back(ColourKernel::kAvx2);
  constexpr std::uint32_t kCount = 256 + 16 + 9;
  std::vector<std::uint8_t> row(3 * kCount);
  std::vector<std::uint8_t> grey(kCount);
  for (std::uint32_t red = 0; red < 256; ++red) {
    for (std::uint32_t blue = 0; blue < 256; ++blue) {
      for (std::uint32_t x = 0; x < kCount; ++x) {
        const std::uint32_t green = x < 256 ? x : (x * 37 + red) % 256;
        row[3 * x] = static_cast<std::uint8_t>(x < 256 ? blue : 255 - blue);
        row[3 * x + 1] = static_cast<std::uint8_t>(green);
        row[3 * x + 2] = static_cast<std::uint8_t>(red);
      }
      for (ColourKernel kernel : kernels) {
        ConvertColourRowWith(kernel, row.data(), kCount, grey.data());
        for (std::uint32_t x = 0; x < kCount; ++x) {
          const std::uint32_t expected = (30u * row[3 * x + 2] + 59u * row[3 * x + 1] + 11u * row[3 * x] + 50) / 100;
          ASSERT_EQ(grey[x], expected) << "kernel " << static_cast<int>(kernel) << ": " << red << "," << +row[3 * x + 1]
                                       << "," << +row[3 * x];
        }
      }
    }
  }
}

}  // namespace
}  // namespace dmreader
