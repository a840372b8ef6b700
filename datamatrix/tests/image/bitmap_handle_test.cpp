// Bitmap-handle import and export through the graphics layer: the real GDI on Windows, the
// library's stand-in elsewhere.

#include "image/bitmap_handle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/dib_import.h"
#include "image/gdi.h"
#include "image/sc_image.h"
#include "image_test_support.h"
#include "support/dib_builder.h"

namespace dmreader {
namespace {

using test::BuildDib;
using test::DibFormat;
using test::OwnedImage;
using test::Picture;

// A 29-by-9 white picture with black blocks in the top-left and bottom-right corners. A width of
// 29 leaves a partial last byte and padding in each 1-bit row.
Picture Marks() {
  Picture picture(29, 9, 255);
  picture.FillRect(0, 0, 4, 3, 0);
  picture.FillRect(20, 6, 9, 3, 0);
  return picture;
}

// Pixel for pixel, ignoring the padding that GDI leaves alone.
void ExpectSamePixels(const ScImage& actual, const ScImage& expected) {
  ASSERT_EQ(actual.bitDepth, expected.bitDepth);
  for (std::uint32_t y = 0; y < expected.height; ++y) {
    for (std::uint32_t x = 0; x < expected.width; ++x) {
      // 1-bit pictures are compared by darkness and not by raw bits, because the two records may
      // store opposite polarities.
      if (expected.bitDepth == 1) {
        ASSERT_EQ(IsDark(actual, x, y), IsDark(expected, x, y)) << x << "," << y;
      } else {
        // Only each pixel's own bytes are compared, so row padding never takes part.
        const std::uint32_t bytes = expected.bitDepth / 8;
        ASSERT_EQ(std::memcmp(PictureRow(actual, y) + bytes * x, PictureRow(expected, y) + bytes * x, bytes), 0)
            << x << "," << y;
      }
    }
  }
}

class BitmapHandles : public ::testing::Test {
 protected:
  void TearDown() override {
    // Frees every handle passed through Keep, including those of tests that stop early on a failed
    // assertion.
    for (ScBitmapHandle bitmap : bitmaps_) gdi::DeleteObject(bitmap);
  }

  ScBitmapHandle Keep(ScBitmapHandle bitmap) {
    // A null handle is not recorded, so TearDown never deletes a handle that was never created.
    if (bitmap != nullptr) bitmaps_.push_back(bitmap);
    return bitmap;
  }

  void Import(OwnedImage& image, DibFormat format) {
    // The DIB built here is a temporary that lasts until the end of the full expression, which
    // covers the whole import call.
    ASSERT_EQ(ImportPackedDib(*image, BuildDib(Marks(), format).data()), kOk);
  }

  std::vector<ScBitmapHandle> bitmaps_;
};

TEST_F(BitmapHandles, SectionRoundTripKeepsFormatAndPixels) {
  for (DibFormat format :
       {DibFormat::kOneBitEntry0White, DibFormat::kOneBitEntry0Black, DibFormat::kGrey8, DibFormat::kRgb24}) {
    OwnedImage source;
    Import(source, format);
    ScBitmapHandle bitmap = Keep(ScCopyImageToHBITMAP(source.get(), nullptr));
    ASSERT_NE(bitmap, nullptr);

    OwnedImage copy;
    // The polarity is set before the import so that a 1-bit copy can be compared in the same bit
    // sense as the source.
    copy->polarity = source->polarity;
    // A resolution preset on the record shows whether the import overwrites it; the import must
    // leave it untouched.
    copy->xResolution = 123;
    // Status 0 is success. Printing the format names the failing case inside the loop.
    ASSERT_EQ(ScCreateImageFromHBITMAP(copy.get(), bitmap), 0u) << static_cast<int>(format);
    EXPECT_EQ(copy->width, source->width);
    EXPECT_EQ(copy->height, source->height);
    EXPECT_EQ(copy->bitDepth, source->bitDepth);
    EXPECT_EQ(copy->xResolution, 123) << "resolutions come from the record, not the bitmap";
    EXPECT_EQ(copy->polarity, source->polarity);
    ExpectSamePixels(*copy, *source);
  }
}

TEST_F(BitmapHandles, OneBitImportFollowsTheColoursNotTheBits) {
  // A bitmap whose entry 0 is black read into a record whose polarity says entry 0 is white:
  // the picture must come out the same either way.
  OwnedImage source;
  Import(source, DibFormat::kOneBitEntry0Black);
  ScBitmapHandle bitmap = Keep(ScCopyImageToHBITMAP(source.get(), nullptr));
  ASSERT_NE(bitmap, nullptr);
  OwnedImage copy;
  copy->polarity = SC_POLARITY_ENTRY0_WHITE;
  ASSERT_EQ(ScCreateImageFromHBITMAP(copy.get(), bitmap), 0u);
  for (std::uint32_t y = 0; y < Marks().height(); ++y) {
    for (std::uint32_t x = 0; x < Marks().width(); ++x) {
      ASSERT_EQ(IsDark(*copy, x, y), Marks().At(x, y) == 0) << x << "," << y;
    }
  }
}

TEST_F(BitmapHandles, DeviceBitmapComesBackAsTwentyFourBit) {
  OwnedImage source;
  Import(source, DibFormat::kGrey8);
  // Exporting through a screen device context asks for a device-compatible bitmap rather than a
  // DIB section.
  gdi::HDC screen = gdi::GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  ScBitmapHandle bitmap = Keep(ScCopyImageToHBITMAP(source.get(), screen));
  // The context is released at once; the bitmap must not depend on it afterwards.
  gdi::ReleaseDC(nullptr, screen);
  ASSERT_NE(bitmap, nullptr);

  gdi::BITMAP description{};
  ASSERT_NE(gdi::GetObjectA(bitmap, sizeof description, &description), 0);
  // A screen-compatible bitmap takes the display's depth, which here must be above 24 bits per
  // pixel.
  EXPECT_GT(description.bmBitsPixel, 24) << "a screen-compatible bitmap";

  OwnedImage copy;
  ASSERT_EQ(ScCreateImageFromHBITMAP(copy.get(), bitmap), 0u);
  // Such a bitmap is imported as 24-bit, with each grey value copied into all three channel bytes.
  EXPECT_EQ(copy->bitDepth, 24);
  for (std::uint32_t y = 0; y < Marks().height(); ++y) {
    for (std::uint32_t x = 0; x < Marks().width(); ++x) {
      const std::uint8_t* pixel = PictureRow(*copy, y) + 3 * x;
      ASSERT_EQ(pixel[0], Marks().At(x, y));
      ASSERT_EQ(pixel[1], Marks().At(x, y));
      ASSERT_EQ(pixel[2], Marks().At(x, y));
    }
  }
}

TEST_F(BitmapHandles, NullOrUnknownHandleKeepsTheRecord) {
  OwnedImage image;
  Import(image, DibFormat::kGrey8);
  std::uint8_t* block = image->dib;
  // Status 1 is a missing record and 13 a handle that cannot be read.
  EXPECT_EQ(ScCreateImageFromHBITMAP(nullptr, nullptr), 1u);
  EXPECT_EQ(ScCreateImageFromHBITMAP(image.get(), nullptr), 13u);

  // A handle that was valid and then deleted must be refused in the same way as a null one.
  ScBitmapHandle deleted = ScCopyImageToHBITMAP(image.get(), nullptr);
  ASSERT_NE(deleted, nullptr);
  ASSERT_NE(gdi::DeleteObject(deleted), 0);
  EXPECT_EQ(ScCreateImageFromHBITMAP(image.get(), deleted), 13u);
  // After both refusals the record still has its original block.
  EXPECT_EQ(image->dib, block);
}

TEST_F(BitmapHandles, UnsupportedBitmapDepthIsRefused) {
  // A 16-bit uncompressed DIB section: a depth the import does not accept.
  gdi::BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 8;
  info.bmiHeader.biHeight = 8;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = gdi::kUncompressed;
  void* bits = nullptr;
  ScBitmapHandle bitmap = Keep(gdi::CreateDIBSection(nullptr, &info, gdi::kRgbColours, &bits, nullptr, 0));
  ASSERT_NE(bitmap, nullptr);
  OwnedImage image;
  // Status 3 is the unsupported-depth code that ScCreateImage also returns.
  EXPECT_EQ(ScCreateImageFromHBITMAP(image.get(), bitmap), 3u);
}

TEST_F(BitmapHandles, UnreadableBitsLeaveAWhiteImage) {
  // GDI refuses to read the bits of a bitmap that is selected into a device context.
  OwnedImage source;
  Import(source, DibFormat::kGrey8);
  ScBitmapHandle bitmap = Keep(ScCopyImageToHBITMAP(source.get(), nullptr));
  ASSERT_NE(bitmap, nullptr);
  gdi::HDC memory = gdi::CreateCompatibleDC(nullptr);
  // While the bitmap is selected into the memory context, the attempt to read its bits is expected
  // to fail.
  gdi::HGDIOBJ previous = gdi::SelectObject(memory, bitmap);

  OwnedImage copy;
  const std::uint32_t status = ScCreateImageFromHBITMAP(copy.get(), bitmap);
  // The previous object is selected back before the context is deleted, which releases the bitmap
  // for TearDown.
  gdi::SelectObject(memory, previous);
  gdi::DeleteDC(memory);
#if defined(_WIN32)
  if (status == 0) GTEST_SKIP() << "this GDI reads selected bitmaps";
#endif
  // The failed read still leaves an allocated block, filled with white.
  EXPECT_EQ(status, 13u);
  ASSERT_NE(copy->dib, nullptr);
  EXPECT_EQ(PictureRow(*copy, 0)[0], 255);
}

// A bitmap lives in one device context at a time. A second selection once succeeded; deleting
// the second context and the bitmap then left the first pointing at freed memory.
TEST_F(BitmapHandles, BitmapSelectedIntoAContextCannotBeSelectedIntoAnother) {
  OwnedImage source;
  Import(source, DibFormat::kGrey8);
  // This bitmap is not passed to Keep, because the test deletes it itself and checks the result.
  ScBitmapHandle bitmap = ScCopyImageToHBITMAP(source.get(), nullptr);
  ASSERT_NE(bitmap, nullptr);
  gdi::HDC first = gdi::CreateCompatibleDC(nullptr);
  gdi::HDC second = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ firstsOwn = gdi::SelectObject(first, bitmap);
  gdi::HGDIOBJ secondsOwn = gdi::SelectObject(second, bitmap);
  EXPECT_EQ(secondsOwn, nullptr) << "the second selection is refused";

  // Deleting the second context must not affect the bitmap, which stays selected into the first.
  gdi::DeleteDC(second);
#if !defined(_WIN32)
  // The stand-in keeps a selected bitmap alive; Windows GDIs differ (wine defers the deletion).
  EXPECT_EQ(gdi::DeleteObject(bitmap), 0) << "still selected into the first context";
#endif
  // Selecting the first context's own object back releases the bitmap, so both deletions that
  // follow must succeed.
  gdi::SelectObject(first, firstsOwn);
  EXPECT_NE(gdi::DeleteDC(first), 0);
  EXPECT_NE(gdi::DeleteObject(bitmap), 0);
}

TEST_F(BitmapHandles, EmptyOrMissingImageExportsNothing) {
  OwnedImage empty;
  // A record with no pixels and a null record both export as a null handle.
  EXPECT_EQ(ScCopyImageToHBITMAP(empty.get(), nullptr), nullptr);
  EXPECT_EQ(ScCopyImageToHBITMAP(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace dmreader
