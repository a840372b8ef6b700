// A program linked against the DLL's import library, the way a stdcall caller built with the public
// header is: its decorated references must bind to the plain exports, and the bitmap-handle image
// exports go through the real GDI of the system.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lumobar_dmreader.h"

namespace {

TEST(ImportLibrary, BindsToTheDll) {
  const HMODULE module = GetModuleHandleA("lumobar.dmreader.dll");
  ASSERT_NE(module, nullptr) << "the program should have loaded the DLL at start-up";
  EXPECT_EQ(LUMOBARDMREADER_GetVersion(), 100);
  EXPECT_EQ(ScGetImgVersion(), 65557);
}

TEST(ImportLibrary, ScansADibWithLibraryOwnedRecord) {
  // A white 24-bit picture: nothing to find, but the whole frame of a scan runs.
  const std::int32_t width = 33;
  const std::int32_t height = 20;
  const std::uint32_t stride = ((24u * width + 31u) / 32u) * 4u;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = stride * height;
  std::vector<std::uint8_t> dib(sizeof header + header.biSizeImage, 0xFF);
  std::memcpy(dib.data(), &header, sizeof header);

  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(LUMOBARDMREADER_SetDibSource(scanner, dib.data()), dib.data());
  // The thorough search runs too: its reading of the caller's DIB must leave it as it was.
  EXPECT_EQ(LUMOBARDMREADER_SetSearchOptions(scanner, LUMOBARDMREADER_SEARCH_THOROUGH), 0u);
  EXPECT_EQ(LUMOBARDMREADER_ScanBar(scanner), LUMOBARDMREADER_STATUS_OK);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeCount(scanner), 0);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcode(scanner, 0), nullptr);
  std::uint32_t length = 0;
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeLength(scanner, 0, &length), LUMOBARDMREADER_STATUS_NO_SUCH_RESULT);
  EXPECT_GE(scanner->elapsed, 0.0);
  EXPECT_EQ(std::memcmp(dib.data(), &header, sizeof header), 0) << "the caller's DIB is only read";
  EXPECT_EQ(LUMOBARDMREADER_FreeBarScanner(scanner), 0u);
}

struct Depth {
  std::uint16_t bits;
  std::uint16_t polarity;
};

class BitmapHandleRoundTrip : public ::testing::TestWithParam<Depth> {};

// Meaningful bits of a stored row: row padding is not the bitmap's content.
std::uint32_t ContentBits(const ScImage& image) { return image.width * image.bitDepth; }

bool SameContent(const ScImage& a, const ScImage& b) {
  const std::uint32_t bits = ContentBits(a);
  for (std::uint32_t row = 0; row < a.height; ++row) {
    const std::uint8_t* rowA = a.pixels + row * a.stride;
    const std::uint8_t* rowB = b.pixels + row * b.stride;
    if (std::memcmp(rowA, rowB, bits / 8) != 0) return false;
    if (bits % 8 != 0) {
      const std::uint8_t mask = static_cast<std::uint8_t>(0xFF00u >> (bits % 8));
      if ((rowA[bits / 8] & mask) != (rowB[bits / 8] & mask)) return false;
    }
  }
  return true;
}

TEST_P(BitmapHandleRoundTrip, DibSectionAndDeviceBitmapKeepThePixels) {
  ScImage original{};
  original.width = 37;  // odd: rows carry padding at every depth
  original.height = 5;
  original.bitDepth = GetParam().bits;
  original.polarity = GetParam().polarity;
  original.xResolution = original.yResolution = 300;
  ASSERT_EQ(ScCreateImage(&original), LUMOBARDMREADER_STATUS_OK);
  ASSERT_NE(original.pixels, nullptr);
  for (std::uint32_t i = 0; i < original.pixelSize; ++i) {
    original.pixels[i] = static_cast<std::uint8_t>(i * 37u + 11u);
  }

  // Without a device context: a DIB section in the image's own format.
  HBITMAP section = static_cast<HBITMAP>(ScCopyImageToHBITMAP(&original, nullptr));
  ASSERT_NE(section, nullptr);
  BITMAP description{};
  ASSERT_EQ(GetObjectA(section, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmWidth, 37);
  EXPECT_EQ(description.bmHeight, 5);
  EXPECT_EQ(description.bmBitsPixel, GetParam().bits);

  ScImage copy{};
  copy.polarity = original.polarity;
  ASSERT_EQ(ScCreateImageFromHBITMAP(&copy, section), LUMOBARDMREADER_STATUS_OK);
  ASSERT_NE(copy.pixels, nullptr);
  EXPECT_EQ(copy.width, original.width);
  EXPECT_EQ(copy.height, original.height);
  ASSERT_EQ(copy.bitDepth, original.bitDepth);
  EXPECT_TRUE(SameContent(original, copy));
  ScDestroyImage(&copy);
  DeleteObject(section);

  // With the screen's context: a device-dependent bitmap. A screen deeper than 24 bits reads back
  // as 24-bit, so only a 24-bit original is compared byte for byte.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HBITMAP device = static_cast<HBITMAP>(ScCopyImageToHBITMAP(&original, screen));
  ReleaseDC(nullptr, screen);
  ASSERT_NE(device, nullptr);
  ScImage fromDevice{};
  ASSERT_EQ(ScCreateImageFromHBITMAP(&fromDevice, device), LUMOBARDMREADER_STATUS_OK);
  ASSERT_NE(fromDevice.pixels, nullptr);
  EXPECT_EQ(fromDevice.width, original.width);
  EXPECT_EQ(fromDevice.height, original.height);
  if (original.bitDepth == 24 && fromDevice.bitDepth == 24) {
    EXPECT_TRUE(SameContent(original, fromDevice));
  }
  ScDestroyImage(&fromDevice);
  DeleteObject(device);

  ScDestroyImage(&original);
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapHandleRoundTrip,
                         ::testing::Values(Depth{1, SC_POLARITY_ENTRY0_WHITE},
                                           Depth{1, SC_POLARITY_ENTRY0_BLACK}, Depth{8, 0},
                                           Depth{24, 0}),
                         [](const ::testing::TestParamInfo<Depth>& info) {
                           return "Bits" + std::to_string(info.param.bits) + "Polarity" +
                                  std::to_string(info.param.polarity);
                         });

TEST(ImportLibrary, PackedDibCopyComesFromGlobalAllocAndImportsBack) {
  ScImage original{};
  original.width = 10;
  original.height = 3;
  original.bitDepth = 8;
  ASSERT_EQ(ScCreateImage(&original), LUMOBARDMREADER_STATUS_OK);
  original.pixels[0] = 7;

  void* packed = ScCopyImageToHandle(&original);
  ASSERT_NE(packed, nullptr);
  EXPECT_GE(GlobalSize(packed), 40u + 1024u + original.pixelSize);
  ScImage copy{};
  ASSERT_EQ(ScCreateImageFromHandle(&copy, packed), LUMOBARDMREADER_STATUS_OK);
  ASSERT_NE(copy.pixels, nullptr);
  EXPECT_EQ(copy.pixels[0], 7);
  EXPECT_EQ(GlobalFree(packed), nullptr);

  ScDestroyImage(&copy);
  ScDestroyImage(&original);
}

}  // namespace
