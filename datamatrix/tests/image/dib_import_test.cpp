/*
 * Checks the import of packed DIBs into image records and their export back out. The import reads
 * the header's size, depth, resolution and palette order, and always stores rows bottom-up
 * whatever their order in the source. It copies only the row bytes the header's image size
 * provides, and it leaves the record unchanged when it refuses a header. The export must reproduce
 * the original packed DIB byte for byte, in a block the caller frees.
 */
#include "image/dib_import.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "image/sc_image.h"
#include "image_test_support.h"
#include "support/dib_builder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace dmreader {
namespace {

using test::BuildDib;
using test::DibFormat;
using test::DibOptions;
using test::OwnedImage;
using test::Picture;

// A picture with dark pixels in every corner region and an asymmetric mark, so that flips and
// shifted rows show.
Picture Marks() {
  // 37 columns leave a partial last byte in 1-bit rows and padding in the 8-bit and 24-bit rows.
  Picture picture(37, 11);
  picture.FillRect(0, 0, 3, 2, 0);
  picture.FillRect(30, 9, 7, 2, 0);
  picture.FillRect(12, 4, 1, 5, 0);
  return picture;
}

void ExpectSamePicture(const ScImage& image, const Picture& picture) {
  ASSERT_EQ(image.width, picture.width());
  ASSERT_EQ(image.height, picture.height());
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) {
      // A picture level below 128 counts as dark, which matches the 0 and 255 levels that Marks
      // uses.
      ASSERT_EQ(IsDark(image, x, y), picture.At(x, y) < 128) << "pixel " << x << "," << y;
    }
  }
}

// The exported block is freed with GlobalFree on Windows and with free elsewhere.
void FreePackedDib(void* dib) {
#if defined(_WIN32)
  GlobalFree(dib);
#else
  std::free(dib);
#endif
}

// Both palette orders in both row orders must give the same picture. Polarity 0 records entry 0 as
// white and 1 as black.
TEST(DibImport, OneBitPaletteOrderDecidesWhichBitIsDark) {
  for (DibFormat format : {DibFormat::kOneBitEntry0White, DibFormat::kOneBitEntry0Black}) {
    for (bool topDown : {false, true}) {
      DibOptions options;
      options.topDown = topDown;
      const std::vector<std::uint8_t> dib = BuildDib(Marks(), format, options);
      OwnedImage image;
      ASSERT_EQ(ScCreateImageFromHandle(image.get(), dib.data()), 0u);
      EXPECT_EQ(image->bitDepth, 1);
      EXPECT_EQ(image->polarity, format == DibFormat::kOneBitEntry0White ? 0 : 1);
      ExpectSamePicture(*image, Marks());
    }
  }
}

TEST(DibImport, ReadsHeaderFieldsAndKeepsGreyBytes) {
  DibOptions options;
  // 23622 pixels per metre is read back as 600 dpi on both axes.
  options.pelsPerMeter = 23622;
  Picture picture(5, 3);
  picture.Set(4, 0, 17);
  const std::vector<std::uint8_t> dib = BuildDib(picture, DibFormat::kGrey8, options);
  OwnedImage image;
  ASSERT_EQ(ImportPackedDib(*image, dib.data()), kOk);
  EXPECT_EQ(image->bitDepth, 8);
  EXPECT_EQ(image->xResolution, 600);
  EXPECT_EQ(image->yResolution, 600);
  // Picture row 0 is the top row; the unset pixel below it keeps the default white of 255.
  EXPECT_EQ(PictureRow(*image, 0)[4], 17);
  EXPECT_EQ(PictureRow(*image, 1)[4], 255);
}

TEST(DibImport, TopDownRowsAreStoredBottomUp) {
  for (DibFormat format : {DibFormat::kGrey8, DibFormat::kRgb24}) {
    DibOptions topDown;
    topDown.topDown = true;
    OwnedImage fromBottomUp;
    OwnedImage fromTopDown;
    ASSERT_EQ(ImportPackedDib(*fromBottomUp, BuildDib(Marks(), format).data()), kOk);
    ASSERT_EQ(ImportPackedDib(*fromTopDown, BuildDib(Marks(), format, topDown).data()), kOk);
    ASSERT_EQ(fromTopDown->pixelSize, fromBottomUp->pixelSize);
    // The same picture in either row order gives identical pixel blocks, because storage is always
    // bottom-up.
    EXPECT_EQ(std::memcmp(fromTopDown->pixels, fromBottomUp->pixels, fromBottomUp->pixelSize), 0);
  }
}

TEST(DibImport, ZeroImageSizeMeansPackedRows) {
  std::vector<std::uint8_t> dib = BuildDib(Marks(), DibFormat::kOneBitEntry0White);
  // A zero image size makes the import work out the row length from the width and depth.
  test::WriteLe32(dib, test::dib_field::kSizeImage, 0);
  OwnedImage image;
  ASSERT_EQ(ImportPackedDib(*image, dib.data()), kOk);
  ExpectSamePicture(*image, Marks());
}

TEST(DibImport, ShortRowsFillOnlyTheirBytes) {
  // Rows of 2 bytes in a 3-pixel 24-bit picture (stride 12): the rest of each row stays white.
  Picture picture(3, 2, 0);
  std::vector<std::uint8_t> dib = BuildDib(picture, DibFormat::kRgb24);
  // An image size of 4 over 2 rows gives 2 bytes per row. A 24-bit row of 3 pixels is 9 bytes,
  // padded to 12.
  test::WriteLe32(dib, test::dib_field::kSizeImage, 4);
  OwnedImage image;
  ASSERT_EQ(ImportPackedDib(*image, dib.data()), kOk);
  for (std::uint32_t row = 0; row < 2; ++row) {
    EXPECT_EQ(StoredRow(*image, row)[0], 0);
    EXPECT_EQ(StoredRow(*image, row)[1], 0);
    // Byte 2 lies beyond the 2 supplied bytes, so it keeps the white fill.
    EXPECT_EQ(StoredRow(*image, row)[2], 255);
  }
}

TEST(DibImport, NullArgumentsGetTheirStatus) {
  const std::vector<std::uint8_t> dib = BuildDib(Marks(), DibFormat::kGrey8);
  OwnedImage image;
  // Status 1 is a missing record and 14 a missing DIB.
  EXPECT_EQ(ScCreateImageFromHandle(nullptr, dib.data()), 1u);
  EXPECT_EQ(ScCreateImageFromHandle(image.get(), nullptr), 14u);
}

TEST(DibImport, RefusedHeaderLeavesTheImageAsItWas) {
  OwnedImage image;
  ASSERT_EQ(ImportPackedDib(*image, BuildDib(Marks(), DibFormat::kGrey8).data()), kOk);
  std::uint8_t* block = image->dib;
  std::vector<std::uint8_t> bad = BuildDib(Picture(4, 4), DibFormat::kGrey8);
  // Compression 2 is refused. The image already holds Marks, so the check shows that the refusal
  // leaves its block and width as they were.
  test::WriteLe32(bad, test::dib_field::kCompression, 2);
  EXPECT_EQ(ImportPackedDib(*image, bad.data()), kBadDibHeader);
  EXPECT_EQ(image->dib, block);
  EXPECT_EQ(image->width, Marks().width());
}

TEST(DibExport, CopyIsTheSamePackedDib) {
  for (DibFormat format :
       {DibFormat::kOneBitEntry0White, DibFormat::kOneBitEntry0Black, DibFormat::kGrey8, DibFormat::kRgb24}) {
    const std::vector<std::uint8_t> dib = BuildDib(Marks(), format);
    OwnedImage image;
    ASSERT_EQ(ImportPackedDib(*image, dib.data()), kOk);
    void* copy = ScCopyImageToHandle(image.get());
    ASSERT_NE(copy, nullptr);
    // Only the first dib.size() bytes are compared, which covers the header, the palette and every
    // row of the original.
    EXPECT_EQ(std::memcmp(copy, dib.data(), dib.size()), 0) << static_cast<int>(format);
    FreePackedDib(copy);
  }
}

TEST(DibExport, EmptyOrMissingImageGivesNull) {
  OwnedImage image;
  EXPECT_EQ(ScCopyImageToHandle(image.get()), nullptr);
  EXPECT_EQ(ScCopyImageToHandle(nullptr), nullptr);
}

}  // namespace
}  // namespace dmreader
