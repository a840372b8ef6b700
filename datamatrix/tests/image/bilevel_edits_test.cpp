/*
 * Tests the 1-bit edits. ClearFrame must make the outermost rows and columns light.
 * SwapDarkAndLight must trade the two colour-table entries and flip the polarity while leaving the
 * pixel bytes alone. Invert must complement every stored byte. Pixels are checked through IsDark,
 * which reads them under the image's polarity, so each check runs with entry 0 white and with
 * entry 0 black. Images come from OwnedImage and AllocateImage, and DarkByte and LightByte give
 * the byte that fills a stored row with one shade.
 */
#include "image/bilevel_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/sc_image.h"
#include "image_test_support.h"

namespace dmreader {
namespace {

using test::OwnedImage;

// A 1-bit image whose pixels and padding are all dark.
void MakeAllDark(OwnedImage& image, std::uint16_t polarity, std::uint32_t width, std::uint32_t height) {
  image->width = width;
  image->height = height;
  image->bitDepth = 1;
  image->polarity = polarity;
  ASSERT_EQ(AllocateImage(*image), kOk);
  // DarkByte fills the padding as well, so the light edge rows checked below show that ClearFrame
  // rewrites the padding too.
  std::memset(image->pixels, DarkByte(*image), image->pixelSize);
}

TEST(ClearFrame, OutermostPixelsBecomeLightUnderEitherPolarity) {
  for (std::uint16_t polarity : {SC_POLARITY_ENTRY0_WHITE, SC_POLARITY_ENTRY0_BLACK}) {
    OwnedImage image;
    // 13 columns do not fill whole bytes, so the last column shares its byte with padding.
    MakeAllDark(image, polarity, 13, 6);
    ASSERT_EQ(ClearFrame(*image), kOk);
    for (std::uint32_t y = 0; y < 6; ++y) {
      for (std::uint32_t x = 0; x < 13; ++x) {
        // In a 13 by 6 image the frame is columns 0 and 12 and rows 0 and 5.
        const bool frame = x == 0 || y == 0 || x == 12 || y == 5;
        ASSERT_EQ(IsDark(*image, x, y), !frame) << "polarity " << polarity << " at " << x << "," << y;
      }
    }
    // Rows 0 and 5 are the first and last stored rows, which must be light across the whole
    // stride.
    for (std::uint32_t row : {0u, 5u}) {
      const std::uint8_t* bytes = StoredRow(*image, row);
      EXPECT_TRUE(std::all_of(bytes, bytes + image->stride, [&](std::uint8_t b) { return b == LightByte(*image); }))
          << "the whole stored row, padding included";
    }
  }
}

TEST(BilevelEdits, OnlyForOneBitImages) {
  // Both edits give kNoPixels on an unallocated image and kUnsupportedDepth once it holds 8-bit
  // pixels.
  for (Status (*edit)(ScImage&) : {ClearFrame, SwapDarkAndLight}) {
    OwnedImage image;
    EXPECT_EQ(edit(*image), kNoPixels);
    image->width = image->height = 4;
    image->bitDepth = 8;
    ASSERT_EQ(AllocateImage(*image), kOk);
    EXPECT_EQ(edit(*image), kUnsupportedDepth);
  }
}

TEST(Invert, ComplementsEveryByteIncludingPadding) {
  OwnedImage image;
  image->width = 9;
  image->height = 3;
  image->bitDepth = 1;
  ASSERT_EQ(AllocateImage(*image), kOk);
  // Multiplying by 37 varies the bytes, padding included, so any byte left uncomplemented shows.
  for (std::uint32_t i = 0; i < image->pixelSize; ++i) image->pixels[i] = static_cast<std::uint8_t>(i * 37);
  ASSERT_EQ(Invert(*image), kOk);
  for (std::uint32_t i = 0; i < image->pixelSize; ++i) {
    ASSERT_EQ(image->pixels[i], static_cast<std::uint8_t>(~static_cast<std::uint8_t>(i * 37))) << i;
  }
  // A zeroed image has no pixels and is refused.
  ScImage empty{};
  EXPECT_EQ(Invert(empty), kNoPixels);
}

TEST(SwapDarkAndLight, ShowsThePictureInvertShowsWithoutTouchingPixels) {
  for (std::uint16_t polarity : {SC_POLARITY_ENTRY0_WHITE, SC_POLARITY_ENTRY0_BLACK}) {
    OwnedImage swapped;
    // Two images with identical bytes, one swapped and one inverted, are compared pixel by pixel
    // below.
    OwnedImage inverted;
    for (OwnedImage* image : {&swapped, &inverted}) {
      (*image)->width = 11;
      (*image)->height = 4;
      (*image)->bitDepth = 1;
      (*image)->polarity = polarity;
      ASSERT_EQ(AllocateImage(**image), kOk);
      for (std::uint32_t i = 0; i < (*image)->pixelSize; ++i) (*image)->pixels[i] = static_cast<std::uint8_t>(i * 53);
    }
    // Snapshots of bytes and table taken before the swap, to show that only the table and polarity
    // change.
    const std::vector<std::uint8_t> pixelsBefore(swapped->pixels, swapped->pixels + swapped->pixelSize);
    const std::vector<std::uint8_t> tableBefore = test::ColourTableOf(*swapped);
    ASSERT_EQ(SwapDarkAndLight(*swapped), kOk);
    ASSERT_EQ(Invert(*inverted), kOk);

    EXPECT_EQ(std::vector<std::uint8_t>(swapped->pixels, swapped->pixels + swapped->pixelSize), pixelsBefore);
    EXPECT_NE(swapped->polarity, polarity);
    const std::vector<std::uint8_t> table = test::ColourTableOf(*swapped);
    // The 1-bit table's two 4-byte entries must have traded places.
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 4),
              std::vector<std::uint8_t>(tableBefore.begin() + 4, tableBefore.end()));
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin() + 4, table.end()),
              std::vector<std::uint8_t>(tableBefore.begin(), tableBefore.begin() + 4));
    // IsDark reads through the polarity, so the swapped image must show the same dark pixels as
    // the inverted one although its bytes are unchanged.
    for (std::uint32_t y = 0; y < 4; ++y) {
      for (std::uint32_t x = 0; x < 11; ++x) {
        ASSERT_EQ(IsDark(*swapped, x, y), IsDark(*inverted, x, y)) << "polarity " << polarity << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace dmreader
