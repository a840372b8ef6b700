/*
 * Checks the path from an imported 8-bit or 24-bit packed DIB to a 1-bit image: each pixel is
 * weighted to a grey level, the grey histogram yields an iterated-means threshold, three quarters
 * of that threshold is the binarisation level, and pixels are then stored as 1-bit with entry 0
 * white. Images that are already 1-bit keep their block and polarity, and an image with no pixels
 * is refused.
 */
#include "image/binarise.h"

#include <gtest/gtest.h>

#include "image/dib_import.h"
#include "image/sc_image.h"
#include "image_test_support.h"
#include "support/dib_builder.h"

namespace dmreader {
namespace {

using test::BuildDib;
using test::DibFormat;
using test::OwnedImage;
using test::Picture;

// Arguments are blue, green, red, as the pure-colour cases show, with weights of about 0.3 red,
// 0.59 green and 0.11 blue, rounded to the nearest level.
TEST(GreyConversion, WeightsRedGreenBlue) {
  EXPECT_EQ(GreyOf(100, 100, 100), 100);
  EXPECT_EQ(GreyOf(255, 255, 255), 255);
  EXPECT_EQ(GreyOf(0, 0, 0), 0);
  EXPECT_EQ(GreyOf(0, 0, 255), 77) << "pure red: 76.5 rounds up";
  EXPECT_EQ(GreyOf(0, 255, 0), 150) << "pure green: 150.45";
  EXPECT_EQ(GreyOf(255, 0, 0), 28) << "pure blue: 28.05";
}

// One histogram, given as sparse level and count pairs with every other level zero, and the
// threshold and level expected from it.
struct ThresholdCase {
  const char* name;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> levels;  // level, pixel count
  std::uint32_t threshold;
  std::uint32_t level;
};

class Threshold : public ::testing::TestWithParam<ThresholdCase> {};

// The level is three quarters of the threshold, rounded: 125 gives 93.75, which becomes 94, and
// 127 gives 95.25, which becomes 95.
TEST_P(Threshold, IteratedMeansThenThreeQuarters) {
  GreyHistogram histogram{};
  for (const auto& [level, count] : GetParam().levels) histogram[level] = count;
  const std::uint32_t threshold = IteratedMeansThreshold(histogram);
  EXPECT_EQ(threshold, GetParam().threshold) << GetParam().name;
  EXPECT_EQ(BinarisationLevel(threshold), GetParam().level) << GetParam().name;
}

// Two equal populations at 50 and 200 give their midpoint, 125. The 600 dpi case has the same 0
// and 255 split as a real page, so it must match the all-white threshold of 127 even though its
// counts are huge.
INSTANTIATE_TEST_SUITE_P(
    Histograms, Threshold,
    ::testing::Values(ThresholdCase{"all white", {{255, 1000}}, 127, 95},
                      ThresholdCase{"all black", {{0, 1000}}, 0, 0},
                      ThresholdCase{"empty", {}, 0, 0},
                      ThresholdCase{"two levels", {{50, 10}, {200, 10}}, 125, 94},
                      // 255 x 40 million overflows 32-bit class sums.
                      ThresholdCase{"600 dpi page", {{0, 20'000'000}, {255, 20'000'000}}, 127, 95}));

// Returns the import status unchanged on failure, so Binarise runs only on a record the import
// filled.
Status ImportAndBinarise(OwnedImage& image, const std::vector<std::uint8_t>& dib) {
  if (const Status status = ImportPackedDib(*image, dib.data()); status != kOk) return status;
  return Binarise(*image);
}

// A 50-by-21 page at level 230 with a dark block and one dark pixel in the last column and row,
// which makes sure the final bit of each row is written.
TEST(Binarise, GreyAndColourPagesBecomeOneBit) {
  Picture page(50, 21, 230);
  page.FillRect(5, 3, 20, 10, 20);
  page.Set(49, 20, 20);
  for (DibFormat format : {DibFormat::kGrey8, DibFormat::kRgb24}) {
    OwnedImage image;
    ASSERT_EQ(ImportAndBinarise(image, BuildDib(page, format)), kOk);
    EXPECT_EQ(image->bitDepth, 1);
    // 50 bits need 7 bytes, padded to the 32-bit boundary of 8.
    EXPECT_EQ(image->stride, 8u);
    EXPECT_EQ(image->polarity, SC_POLARITY_ENTRY0_WHITE);
    for (std::uint32_t y = 0; y < page.height(); ++y) {
      for (std::uint32_t x = 0; x < page.width(); ++x) {
        // Only pixels at exactly 20 may come out dark; the 230 background must all stay light.
        ASSERT_EQ(IsDark(*image, x, y), page.At(x, y) == 20) << x << "," << y;
      }
    }
    // Byte 6 holds pixels 48 to 55 from the high bit down, so mask 0x3F covers the six bits after
    // pixel 49. With entry 0 white, a zero bit is light.
    for (std::uint32_t row = 0; row < image->height; ++row) {
      // Bits past the last pixel and the padding bytes stay light.
      EXPECT_EQ(StoredRow(*image, row)[6] & 0x3F, 0);
      EXPECT_EQ(StoredRow(*image, row)[7], 0);
    }
  }
}

TEST(Binarise, EightBitValuesAreLevelsWhateverThePalette) {
  // Index 10 is painted white and 240 black in the palette; binarisation must not look.
  std::vector<test::Rgb> palette(256, test::Rgb{0, 0, 0});
  // Every other palette entry is black, so only index 10 maps to white in the palette.
  palette[10] = {255, 255, 255};
  Picture indices(40, 8, 240);
  indices.FillRect(0, 0, 10, 8, 10);
  OwnedImage image;
  ASSERT_EQ(ImportAndBinarise(image, test::BuildIndexedDib(indices, palette)), kOk);
  // Index 10 is a low grey level and comes out dark, although its palette colour is white.
  EXPECT_TRUE(IsDark(*image, 0, 0));
  EXPECT_FALSE(IsDark(*image, 20, 0));
}

// A page at one level has no contrast to split, so neither all-black nor all-white may produce
// dark pixels.
TEST(Binarise, UniformPagesComeOutAllLight) {
  for (std::uint8_t level : {0, 255}) {
    OwnedImage image;
    ASSERT_EQ(ImportAndBinarise(image, BuildDib(Picture(16, 16, level), DibFormat::kGrey8)), kOk);
    for (std::uint32_t y = 0; y < 16; ++y) {
      for (std::uint32_t x = 0; x < 16; ++x) ASSERT_FALSE(IsDark(*image, x, y)) << int{level};
    }
  }
}

TEST(Binarise, OneBitImageIsLeftAsItIs) {
  const std::vector<std::uint8_t> dib = BuildDib(Picture(20, 4, 0), DibFormat::kOneBitEntry0Black);
  OwnedImage image;
  ASSERT_EQ(ImportPackedDib(*image, dib.data()), kOk);
  // The block pointer is kept to show that Binarise neither reallocates nor copies a 1-bit image.
  std::uint8_t* block = image->dib;
  ASSERT_EQ(Binarise(*image), kOk);
  EXPECT_EQ(image->dib, block);
  EXPECT_EQ(image->polarity, SC_POLARITY_ENTRY0_BLACK);
  EXPECT_TRUE(IsDark(*image, 0, 0));
}

TEST(Binarise, EmptyImageHasNoPixels) {
  // A default-constructed record has no block, so Binarise reports kNoPixels rather than kOk.
  OwnedImage image;
  EXPECT_EQ(Binarise(*image), kNoPixels);
}

}  // namespace
}  // namespace dmreader
