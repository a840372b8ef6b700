/*
 * Checks that image records are allocated as one packed-DIB block: a 40-byte header, a colour
 * table of 4-byte entries, then bottom-up rows padded to 32 bits. A new image starts white, with
 * its colour table set by its depth and polarity and its header filled from the record's fields,
 * resolutions included. Bad depths, null records and sizes too large for the fields are refused.
 * Destroying an image frees its block but keeps the dimensions, so a later create rebuilds it
 * white. Also covers dpi conversion and the mapping from top-based picture rows to stored rows.
 */
#include "image/image_allocation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "image/sc_image.h"
#include "image_test_support.h"
#include "support/dib_builder.h"

namespace dmreader {
namespace {

using test::OwnedImage;

// One expected stride for a given depth and width.
struct StrideCase {
  std::uint16_t depth;
  std::uint32_t width;
  std::uint32_t stride;
};

class StrideRule : public ::testing::TestWithParam<StrideCase> {};

// With a height of 3, pixelSize must be exactly three strides, so no padding is added after the
// last row.
TEST_P(StrideRule, RowsArePaddedTo32Bits) {
  OwnedImage image;
  image->width = GetParam().width;
  image->height = 3;
  image->bitDepth = GetParam().depth;
  ASSERT_EQ(AllocateImage(*image), kOk);
  EXPECT_EQ(image->stride, GetParam().stride);
  EXPECT_EQ(image->pixelSize, GetParam().stride * 3);
}

// The stride is width times depth in bits, rounded up to whole 4-byte words. For example, 24 times
// 3 is 72 bits, or 9 bytes, which rounds up to 12, and 1 times 33 is 33 bits, which rounds up to 8
// bytes.
INSTANTIATE_TEST_SUITE_P(Depths, StrideRule,
                         ::testing::Values(StrideCase{24, 3, 12}, StrideCase{1, 33, 8}, StrideCase{1, 32, 4},
                                           StrideCase{8, 1, 4}, StrideCase{8, 5, 8}, StrideCase{24, 1, 4}));

// The depth and requested polarity of a new image, the polarity it should end with, the byte that
// fills every pixel, and the leading bytes expected in its colour table.
struct BlankCase {
  std::uint16_t depth;
  std::uint16_t polarity;
  std::uint16_t expectedPolarity;
  std::uint8_t pixelByte;
  std::vector<std::uint8_t> tableStart;
};

class BlankImage : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankImage, StartsWhiteWithItsColourTable) {
  const BlankCase& row = GetParam();
  OwnedImage image;
  image->width = 20;
  image->height = 4;
  image->bitDepth = row.depth;
  image->polarity = row.polarity;
  image->xResolution = 300;
  image->yResolution = 150;
  ASSERT_EQ(ScCreateImage(image.get()), 0u);
  EXPECT_EQ(image->polarity, row.expectedPolarity);
  EXPECT_TRUE(std::all_of(image->pixels, image->pixels + image->pixelSize,
                          [&](std::uint8_t byte) { return byte == row.pixelByte; }));
  const std::vector<std::uint8_t> table = test::ColourTableOf(*image);
  ASSERT_GE(table.size(), row.tableStart.size());
  EXPECT_TRUE(std::equal(row.tableStart.begin(), row.tableStart.end(), table.begin()));

  const std::uint8_t* header = image->dib;
  // Header fields at fixed little-endian offsets: size, width, height, planes, bit count,
  // compression, image size, the two resolutions and the colour count.
  EXPECT_EQ(test::ReadLe32(header + 0), 40u);
  EXPECT_EQ(test::ReadLe32(header + 4), 20u);
  EXPECT_EQ(test::ReadLe32(header + 8), 4u) << "positive height: bottom-up rows";
  EXPECT_EQ(header[12], 1);
  EXPECT_EQ(header[14], row.depth);
  EXPECT_EQ(test::ReadLe32(header + 16), 0u);
  EXPECT_EQ(test::ReadLe32(header + 20), image->pixelSize);
  // 300 dpi becomes 11811 pixels per metre and 150 dpi becomes 5906.
  EXPECT_EQ(test::ReadLe32(header + 24), 11811u);
  EXPECT_EQ(test::ReadLe32(header + 28), 5906u);
  EXPECT_EQ(test::ReadLe32(header + 32), ColourCount(row.depth));
  // Pixels start right after the header and the colour table, with 4 bytes per colour.
  EXPECT_EQ(image->pixels, image->dib + 40 + 4 * ColourCount(row.depth));
}

// With polarity 1, entry 0 is black, so white is bit 1 and every byte is 0xFF. Polarity 0 puts
// white first and fills with 0x00. The unknown polarity 7 is turned into 0. 8-bit tables are a
// grey ramp, and 24-bit images have no table and fill with 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Depths, BlankImage,
    ::testing::Values(BlankCase{1, 1, 1, 0xFF, {0, 0, 0, 0, 255, 255, 255, 0}},
                      BlankCase{1, 0, 0, 0x00, {255, 255, 255, 0, 0, 0, 0, 0}},
                      BlankCase{1, 7, 0, 0x00, {255, 255, 255, 0, 0, 0, 0, 0}},
                      BlankCase{8, 0, 0, 0xFF, {0, 0, 0, 0, 1, 1, 1, 0, 2, 2, 2, 0}},
                      BlankCase{24, 0, 0, 0xFF, {}}));

TEST(ImageAllocation, GreyRampEndsWhite) {
  OwnedImage image;
  image->width = image->height = 1;
  image->bitDepth = 8;
  ASSERT_EQ(AllocateImage(*image), kOk);
  const std::vector<std::uint8_t> table = test::ColourTableOf(*image);
  // The ramp's last entry is white, with a zero fourth byte.
  EXPECT_EQ(std::vector<std::uint8_t>(table.end() - 4, table.end()), (std::vector<std::uint8_t>{255, 255, 255, 0}));
}

TEST(ImageAllocation, NullRecordAndUnsupportedDepths) {
  EXPECT_EQ(ScCreateImage(nullptr), 1u);
  for (std::uint16_t depth : {0, 4, 16, 32}) {
    OwnedImage image;
    image->width = image->height = 8;
    // An 8-bit block is allocated first so that the failed create has an old block to release.
    image->bitDepth = 8;
    ASSERT_EQ(AllocateImage(*image), kOk);
    image->bitDepth = depth;
    // Status 3 is an unsupported depth; depths 0, 4, 16 and 32 are all refused.
    EXPECT_EQ(ScCreateImage(image.get()), 3u) << depth;
    EXPECT_EQ(image->dib, nullptr) << "the old block is released";
  }
}

TEST(ImageAllocation, TooLargeForItsFieldsIsOutOfMemory) {
  OwnedImage image;
  // 65536 by 65536 at 3 bytes a pixel is 3 times 2 to the 32nd bytes, more than the 32-bit size
  // fields can hold.
  image->width = 0x10000;
  image->height = 0x10000;
  image->bitDepth = 24;
  EXPECT_EQ(AllocateImage(*image), kOutOfMemory);
  EXPECT_EQ(image->dib, nullptr);
}

TEST(ImageAllocation, DestroyKeepsTheDimensionsForARebuild) {
  // Destroying a null or empty record succeeds, so destroying twice is harmless.
  EXPECT_EQ(ScDestroyImage(nullptr), 0u);
  OwnedImage image;
  EXPECT_EQ(ScDestroyImage(image.get()), 0u) << "an empty record";
  image->width = 9;
  image->height = 7;
  image->bitDepth = 1;
  ASSERT_EQ(ScCreateImage(image.get()), 0u);
  // A dark pixel is set so that the rebuild can be seen to discard old contents.
  SetDark(*image, 3u, 2u, true);
  EXPECT_EQ(ScDestroyImage(image.get()), 0u);
  EXPECT_EQ(image->dib, nullptr);
  EXPECT_EQ(image->pixels, nullptr);
  EXPECT_EQ(image->width, 9u);
  EXPECT_EQ(image->height, 7u);
  EXPECT_EQ(image->bitDepth, 1);
  ASSERT_EQ(ScCreateImage(image.get()), 0u);
  EXPECT_FALSE(IsDark(*image, 3u, 2u)) << "rebuilt white";
}

TEST(Resolution, ConvertsBetweenDotsPerInchAndPixelsPerMetre) {
  EXPECT_EQ(PelsPerMeterToDpi(11811), 300);
  EXPECT_EQ(PelsPerMeterToDpi(3937), 100);
  EXPECT_EQ(PelsPerMeterToDpi(0), 0);
  EXPECT_EQ(DpiToPelsPerMeter(300), 11811);
  EXPECT_EQ(DpiToPelsPerMeter(600), 23622);
  // Converting the largest value would overflow, so the result is clamped to the same maximum.
  EXPECT_EQ(DpiToPelsPerMeter(0x7FFFFFFF), 0x7FFFFFFF) << "saturates instead of overflowing";
}

TEST(PixelAddressing, PictureRowsCountFromTheTopOfBottomUpStorage) {
  OwnedImage image;
  image->width = 10;
  image->height = 4;
  image->bitDepth = 1;
  // With entry 0 black, a dark pixel is a 0 bit in a row of 0xFF bytes.
  image->polarity = SC_POLARITY_ENTRY0_BLACK;
  ASSERT_EQ(AllocateImage(*image), kOk);
  SetDark(*image, 9u, 0u, true);
  // Row 0 of the picture is stored row 3 of 4. Pixel 9 is the second-highest bit of byte 1, so
  // clearing it turns 0xFF into 0xBF.
  EXPECT_EQ(StoredRow(*image, 3)[1], 0xBF) << "top row is the last stored row; bit 0 is dark";
  EXPECT_TRUE(IsDark(*image, 9, 0));
  EXPECT_FALSE(IsDark(*image, 9, 3));
  SetDark(*image, 9u, 0u, false);
  EXPECT_EQ(StoredRow(*image, 3)[1], 0xFF);
}

}  // namespace
}  // namespace dmreader
