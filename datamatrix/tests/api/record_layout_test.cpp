// Callers read and write the records at fixed byte offsets, so these tests go through raw bytes
// rather than field names. The 32-bit offsets are the interface; the 64-bit ones follow from the
// same field order with 8-byte pointers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "lumobar_dmreader.h"
#include "support/dib_builder.h"

namespace {

// The pointer width picks the offset table, because the scanner and image records hold pointers
// and every field after one moves with its size.
constexpr bool kIs32Bit = sizeof(void*) == 4;

// Byte offsets of each scanner field, plus the record size. In the 64-bit table the 8-byte dib
// pushes searchX from 4 to 8, and results lands at 32 rather than 28 to stay 8-aligned. In both
// tables the bytes from the end of elapsed up to size number 32: 40 to 72, and 56 to 88.
struct ScannerOffsets {
  std::size_t dib, searchX, searchY, searchWidth, searchHeight, count, results, maximum, passFlags, elapsed, size;
};
constexpr ScannerOffsets kScanner = kIs32Bit ? ScannerOffsets{0, 4, 8, 12, 16, 20, 24, 28, 29, 32, 72}
                                             : ScannerOffsets{0, 8, 12, 16, 20, 24, 32, 40, 41, 48, 88};

// Byte offsets of each image field, plus the record size. In the 64-bit table dib moves from 20 to
// 24 for alignment, so every later field shifts. Both tables leave 4 unnamed bytes between the end
// of yResolution and polarity.
struct ImageOffsets {
  std::size_t width, height, bitDepth, stride, pixelSize, dib, pixels, xResolution, yResolution, polarity, size;
};
constexpr ImageOffsets kImage = kIs32Bit ? ImageOffsets{0, 4, 8, 12, 16, 20, 24, 28, 32, 40, 44}
                                         : ImageOffsets{0, 4, 8, 12, 16, 24, 32, 40, 44, 52, 56};

template <typename T>
T ReadAt(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(record) + offset, sizeof value);
  return value;
}

template <typename T>
void WriteAt(void* record, std::size_t offset, T value) {
  // Writes the bytes of value at the offset, with the same freedom from alignment as ReadAt.
  std::memcpy(static_cast<std::uint8_t*>(record) + offset, &value, sizeof value);
}

TEST(RecordLayout, RecordSizes) {
  // The result record is 3156 bytes in both tables, so its size does not depend on pointer width.
  EXPECT_EQ(sizeof(BarScanner), kScanner.size);
  EXPECT_EQ(sizeof(BarcodeResult), 3156u);
  EXPECT_EQ(sizeof(ScImage), kImage.size);
}

TEST(RecordLayout, NewScannerHoldsOnlyTheDefaultMaximum) {
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  ASSERT_NE(scanner, nullptr);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(scanner);
  // The loop checks every byte, padding included: only maximum may be nonzero, and it holds 20.
  for (std::size_t i = 0; i < kScanner.size; ++i) {
    EXPECT_EQ(bytes[i], i == kScanner.maximum ? 20 : 0) << "byte " << i;
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
}

TEST(RecordLayout, ScanReadsAndWritesTheScannerAtItsOffsets) {
  const std::vector<std::uint8_t> dib =
      dmreader::test::BuildDib(dmreader::test::Picture(40, 30), dmreader::test::DibFormat::kGrey8);
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  ASSERT_NE(scanner, nullptr);
  WriteAt<const void*>(scanner, kScanner.dib, dib.data());
  // A maximum of 0 and pass flags of 255 are values the scan does not keep: it reads them back as
  // 20 and 3 below.
  WriteAt<std::uint8_t>(scanner, kScanner.maximum, 0);
  WriteAt<std::uint8_t>(scanner, kScanner.passFlags, 255);
  WriteAt<std::uint32_t>(scanner, kScanner.searchX, 5);

  EXPECT_EQ(LUMOBARDMREADER_GetDibSource(scanner), dib.data());
  ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner), 0u);
  EXPECT_EQ(ReadAt<std::uint8_t>(scanner, kScanner.maximum), 20);
  EXPECT_EQ(ReadAt<std::uint8_t>(scanner, kScanner.passFlags), 3);
  // The blank 40x30 page holds no symbol, so count is 0 even though a results array is allocated.
  EXPECT_EQ(ReadAt<std::uint8_t>(scanner, kScanner.count), 0);
  EXPECT_NE(ReadAt<void*>(scanner, kScanner.results), nullptr);
  EXPECT_GE(ReadAt<double>(scanner, kScanner.elapsed), 0.0);
  EXPECT_EQ(ReadAt<std::uint32_t>(scanner, kScanner.searchX), 5u) << "the search rectangle is the caller's";
  LUMOBARDMREADER_FreeBarScanner(scanner);
}

TEST(RecordLayout, ResultAccessorsReadTheirOffsets) {
  std::vector<std::uint8_t> result(sizeof(BarcodeResult), 0);
  // Corner k goes at byte 4k with value 1000 + k. X and Y therefore alternate: X1 = 1000 at 0, Y1
  // = 1001 at 4, and so on up to Y4 = 1007 at 28.
  for (std::int32_t corner = 0; corner < 8; ++corner) WriteAt<std::int32_t>(result.data(), 4 * corner, 1000 + corner);
  WriteAt<std::uint16_t>(result.data(), 32, 144);
  WriteAt<std::uint16_t>(result.data(), 34, 48);
  result[36] = 2;
  // Copies four bytes so that the terminating NUL is stored as well.
  std::memcpy(result.data() + 37, "ABC", 4);
  const auto* record = reinterpret_cast<const BarcodeResult*>(result.data());

  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeX1(record), 1000);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeY1(record), 1001);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeX2(record), 1002);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeY2(record), 1003);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeX3(record), 1004);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeY3(record), 1005);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeX4(record), 1006);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeY4(record), 1007);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeRows(record), 144u);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeColumns(record), 48u);
  EXPECT_EQ(record->pass, 2);
  // Pointer equality shows the value is returned in place inside the record, not copied.
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(LUMOBARDMREADER_GetBarcodeValue(record)), result.data() + 37);
  EXPECT_STREQ(LUMOBARDMREADER_GetBarcodeValue(record), "ABC");
}

TEST(RecordLayout, ResultsLieBackToBackAtTheRecordStride) {
  std::vector<BarcodeResult> results(3);
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  ASSERT_NE(scanner, nullptr);
  WriteAt<void*>(scanner, kScanner.results, results.data());
  WriteAt<std::uint8_t>(scanner, kScanner.count, 3);

  const auto* base = reinterpret_cast<const std::uint8_t*>(results.data());
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeCount(scanner), 3);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(LUMOBARDMREADER_GetBarcode(scanner, 0)), base);
  // Entry i lies at base + i * 3156, so entry 2 is at base + 6312.
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(LUMOBARDMREADER_GetBarcode(scanner, 2)), base + 2 * 3156);
  // Index 3 equals the count of 3 and -1 is negative, so both fall outside the range and give
  // null.
  EXPECT_EQ(LUMOBARDMREADER_GetBarcode(scanner, 3), nullptr);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcode(scanner, -1), nullptr);

  WriteAt<void*>(scanner, kScanner.results, nullptr);  // the array is ours, not the scanner's
  LUMOBARDMREADER_FreeBarScanner(scanner);
}

// A 33 x 5 picture at 1 bit per pixel needs 5 bytes per row, which rounds up to a stride of 8. The
// pixel size is 8 * 5 = 40. The pixels follow the 40-byte header and two 4-byte colour entries, at
// block + 48.
TEST(RecordLayout, CreateImageReadsAndWritesTheImageAtItsOffsets) {
  std::vector<std::uint8_t> record(kImage.size, 0);
  WriteAt<std::uint32_t>(record.data(), kImage.width, 33);
  WriteAt<std::uint32_t>(record.data(), kImage.height, 5);
  WriteAt<std::uint16_t>(record.data(), kImage.bitDepth, 1);
  WriteAt<std::int32_t>(record.data(), kImage.xResolution, 300);
  WriteAt<std::int32_t>(record.data(), kImage.yResolution, 200);
  WriteAt<std::uint16_t>(record.data(), kImage.polarity, 1);
  auto* image = reinterpret_cast<ScImage*>(record.data());

  ASSERT_EQ(ScCreateImage(image), 0u);
  EXPECT_EQ(ReadAt<std::uint32_t>(record.data(), kImage.stride), 8u);
  EXPECT_EQ(ReadAt<std::uint32_t>(record.data(), kImage.pixelSize), 40u);
  auto* block = ReadAt<std::uint8_t*>(record.data(), kImage.dib);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ReadAt<std::uint8_t*>(record.data(), kImage.pixels), block + 40 + 8);
  EXPECT_EQ(ReadAt<std::uint16_t>(record.data(), kImage.polarity), 1);
  // Bytes 24 and 28 of the DIB header hold pixels per metre: 300 / 0.0254 is 11811 and 200 /
  // 0.0254 is 7874, rounded.
  EXPECT_EQ(dmreader::test::ReadLe32(block + 24), 11811u) << "300 dpi in pixels per metre";
  EXPECT_EQ(dmreader::test::ReadLe32(block + 28), 7874u) << "200 dpi in pixels per metre";
  ScDestroyImage(image);
  // Destroying the image clears the dib field in the caller's record.
  EXPECT_EQ(ReadAt<std::uint8_t*>(record.data(), kImage.dib), nullptr);
}

}  // namespace
