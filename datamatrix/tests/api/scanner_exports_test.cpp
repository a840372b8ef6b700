/*
 * Tests the exported scanner functions through a fixture that creates a scanner before each test
 * and frees it after. whitePage_ is a 64 x 48 grey DIB with no symbol, so a successful scan finds
 * nothing. PlantEarlierResult leaves a marked result in the record, so a test can tell whether a
 * scan replaced it or kept it. Parameterised suites check how the scan normalises maximum and the
 * pass flags, and which status it gives for each refused DIB header field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lumobar_dmreader.h"
#include "support/dib_builder.h"

namespace {

using dmreader::test::BuildDib;
using dmreader::test::DibFormat;
using dmreader::test::Picture;

class ScannerExports : public ::testing::Test {
 protected:
  void SetUp() override {
    scanner_ = LUMOBARDMREADER_NewBarScanner();
    ASSERT_NE(scanner_, nullptr);
  }
  void TearDown() override { LUMOBARDMREADER_FreeBarScanner(scanner_); }

  // Leaves one earlier result in the record, as a successful scan would have.
  void PlantEarlierResult() {
    // calloc zero-fills the record, so strcpy leaves a NUL-terminated value. Setting count to 1
    // then makes the planted record visible through GetBarcodeCount and GetBarcode.
    scanner_->results = static_cast<BarcodeResult*>(std::calloc(1, sizeof(BarcodeResult)));
    ASSERT_NE(scanner_->results, nullptr);
    std::strcpy(scanner_->results[0].value, "EARLIER");
    scanner_->count = 1;
  }

  BarScanner* scanner_ = nullptr;
  std::vector<std::uint8_t> whitePage_ = BuildDib(Picture(64, 48), DibFormat::kGrey8);
};

TEST_F(ScannerExports, VersionIs100) { EXPECT_EQ(LUMOBARDMREADER_GetVersion(), 100); }

TEST_F(ScannerExports, NullScannerGetsItsStatus) {
  // Both Init and ScanBar give status 15 for a null scanner.
  EXPECT_EQ(LUMOBARDMREADER_InitBarScanner(nullptr), 15u);
  EXPECT_EQ(LUMOBARDMREADER_ScanBar(nullptr), 15u);
}

// The block is filled with 0xAB, so any byte Init writes shows up. Every field up to and including
// maximum is set, and the pass flags, elapsed time and reserved bytes keep 0xAB.
TEST_F(ScannerExports, InitTouchesOnlyTheFirstFortyBytesBeforeThePassFlags) {
  // A caller's own block: the pass flags, elapsed time and reserved bytes are left as they are.
  std::vector<std::uint8_t> block(sizeof(BarScanner), 0xAB);
  auto* own = reinterpret_cast<BarScanner*>(block.data());
  ASSERT_EQ(LUMOBARDMREADER_InitBarScanner(own), 0u);
  EXPECT_EQ(own->dibSource, nullptr);
  EXPECT_EQ(own->searchX, 0u);
  EXPECT_EQ(own->searchY, 0u);
  EXPECT_EQ(own->searchWidth, 0u);
  EXPECT_EQ(own->searchHeight, 0u);
  EXPECT_EQ(own->count, 0);
  EXPECT_EQ(own->results, nullptr);
  EXPECT_EQ(own->maximum, 20);
  EXPECT_EQ(own->passFlags, 0xAB);
  const auto* elapsed = reinterpret_cast<const std::uint8_t*>(&own->elapsed);
  for (std::size_t i = 0; i < sizeof own->elapsed; ++i) EXPECT_EQ(elapsed[i], 0xAB);
  for (std::uint8_t byte : own->reserved) EXPECT_EQ(byte, 0xAB);
}

TEST_F(ScannerExports, SetDibSourceStoresAndReturnsThePointer) {
  // SetDibSource returns the pointer it stored.
  EXPECT_EQ(LUMOBARDMREADER_SetDibSource(scanner_, whitePage_.data()), whitePage_.data());
  EXPECT_EQ(LUMOBARDMREADER_GetDibSource(scanner_), whitePage_.data());
}

TEST_F(ScannerExports, PageWithoutSymbolsSucceedsWithNoResults) {
  LUMOBARDMREADER_SetDibSource(scanner_, whitePage_.data());
  ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner_), 0u);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeCount(scanner_), 0);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcode(scanner_, 0), nullptr);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcode(scanner_, -1), nullptr);
  // The scan allocates a results array even when it finds nothing.
  EXPECT_NE(scanner_->results, nullptr) << "an array of the maximum's size is ready for results";
  EXPECT_GE(scanner_->elapsed, 0.0);
}

TEST_F(ScannerExports, ScanReplacesEarlierResults) {
  PlantEarlierResult();
  LUMOBARDMREADER_SetDibSource(scanner_, whitePage_.data());
  ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner_), 0u);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeCount(scanner_), 0);
  ASSERT_NE(scanner_->results, nullptr);
  // The first byte is NUL where the planted record held "EARLIER", so the scan replaced the array
  // rather than writing into the old one.
  EXPECT_EQ(scanner_->results[0].value[0], '\0') << "the new array starts zero-filled";
}

// One row gives a maximum and pass flags to set before a scan, and the values expected after it.
struct Normalisation {
  std::uint8_t maximum;
  std::uint8_t passFlags;
  std::uint8_t expectedMaximum;
  std::uint8_t expectedPassFlags;
};

class ScanNormalisation : public ScannerExports, public ::testing::WithParamInterface<Normalisation> {};

TEST_P(ScanNormalisation, MaximumAndPassFlagsReadBackNormalised) {
  const Normalisation& row = GetParam();
  scanner_->maximum = row.maximum;
  scanner_->passFlags = row.passFlags;
  LUMOBARDMREADER_SetDibSource(scanner_, whitePage_.data());
  ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner_), 0u);
  EXPECT_EQ(scanner_->maximum, row.expectedMaximum);
  EXPECT_EQ(scanner_->passFlags, row.expectedPassFlags);
}

// In these rows a maximum of 0 becomes 20 and the other maxima stay. Pass flags of 1 and 2 stay,
// while 0, 4 and 255 become 3.
INSTANTIATE_TEST_SUITE_P(Fields, ScanNormalisation,
                         ::testing::Values(Normalisation{0, 0, 20, 3}, Normalisation{5, 4, 5, 3},
                                           Normalisation{1, 255, 1, 3}, Normalisation{7, 2, 7, 2},
                                           Normalisation{255, 1, 255, 1}));

// A DIB the scan refuses, with the status it must give.
struct RefusedDib {
  // The name labels the failure message. field is a byte offset into the DIB, and value is written
  // there as 32 or 16 bits according to wide.
  const char* name;
  std::size_t field;
  std::uint32_t value;
  bool wide;  // a 32-bit field, else 16-bit
  std::uint32_t status;
};

class RefusedScan : public ScannerExports, public ::testing::WithParamInterface<RefusedDib> {};

TEST_P(RefusedScan, KeepsEarlierResultsAndZeroesElapsed) {
  const RefusedDib& row = GetParam();
  // The test works on a copy so that whitePage_ stays intact for the fixture.
  std::vector<std::uint8_t> dib = whitePage_;
  if (row.wide) {
    dmreader::test::WriteLe32(dib, row.field, row.value);
  } else {
    dmreader::test::WriteLe16(dib, row.field, static_cast<std::uint16_t>(row.value));
  }
  PlantEarlierResult();
  BarcodeResult* earlier = scanner_->results;
  scanner_->elapsed = 7.0;
  LUMOBARDMREADER_SetDibSource(scanner_, dib.data());

  EXPECT_EQ(LUMOBARDMREADER_ScanBar(scanner_), row.status) << row.name;
  // A refused scan sets elapsed to 0, replacing the 7.0 planted above. The next lines check that
  // the earlier array pointer and its value survive.
  EXPECT_EQ(scanner_->elapsed, 0.0);
  ASSERT_EQ(LUMOBARDMREADER_GetBarcodeCount(scanner_), 1);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcode(scanner_, 0), earlier);
  EXPECT_STREQ(LUMOBARDMREADER_GetBarcodeValue(earlier), "EARLIER");
}

namespace field = dmreader::test::dib_field;
// Status 3 marks a bit count other than those the scan accepts. Status 16 marks a header field out
// of shape: for example, 0xFFFFFFF0 is a width of -16, and 0x80000000 is the most negative height.
// Status 17 marks sizes that do not agree: a size of 64 * 48 + 48 = 3120, or a width of
// 0x7FFFFFFF, whose byte count does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    BadInput, RefusedScan,
    ::testing::Values(RefusedDib{"16 bits per pixel", field::kBitCount, 16, false, 3},
                      RefusedDib{"32 bits per pixel", field::kBitCount, 32, false, 3},
                      RefusedDib{"4 bits per pixel", field::kBitCount, 4, false, 3},
                      RefusedDib{"larger header", field::kSize, 108, true, 16},
                      RefusedDib{"run-length compressed", field::kCompression, 1, true, 16},
                      RefusedDib{"two planes", field::kPlanes, 2, false, 16},
                      RefusedDib{"zero width", field::kWidth, 0, true, 16},
                      RefusedDib{"negative width", field::kWidth, 0xFFFFFFF0u, true, 16},
                      RefusedDib{"zero height", field::kHeight, 0, true, 16},
                      RefusedDib{"most negative height", field::kHeight, 0x80000000u, true, 16},
                      RefusedDib{"short colour table", field::kClrUsed, 16, true, 16},
                      RefusedDib{"rows longer than the stride", field::kSizeImage, 64 * 48 + 48, true, 17},
                      RefusedDib{"size beyond 32 bits", field::kWidth, 0x7FFFFFFFu, true, 17}));

TEST_F(ScannerExports, MissingDibKeepsEarlierResults) {
  PlantEarlierResult();
  scanner_->elapsed = 7.0;
  // Without a DIB the scan gives status 14, and like the refused scans it keeps the earlier
  // results and zeroes elapsed.
  EXPECT_EQ(LUMOBARDMREADER_ScanBar(scanner_), 14u);
  EXPECT_EQ(scanner_->elapsed, 0.0);
  ASSERT_EQ(LUMOBARDMREADER_GetBarcodeCount(scanner_), 1);
  EXPECT_STREQ(LUMOBARDMREADER_GetBarcodeValue(LUMOBARDMREADER_GetBarcode(scanner_, 0)), "EARLIER");
}

// Covers four pixel formats, each bottom-up and top-down. With 70 columns the rows carry padding:
// grey rows of 70 bytes round up to 72, RGB rows of 210 to 212, and 1-bit rows of 9 bytes to 12.
TEST_F(ScannerExports, EveryFormatScansWithoutTouchingTheCallersDib) {
  Picture page(70, 50);
  page.FillRect(10, 10, 30, 20, 0);
  for (DibFormat format : {DibFormat::kOneBitEntry0White, DibFormat::kOneBitEntry0Black, DibFormat::kGrey8,
                           DibFormat::kRgb24}) {
    for (bool topDown : {false, true}) {
      dmreader::test::DibOptions options;
      options.topDown = topDown;
      // A nonzero padding byte makes any write into the padding show in the comparison below.
      options.paddingByte = 0x5A;
      const std::vector<std::uint8_t> dib = BuildDib(page, format, options);
      const std::vector<std::uint8_t> before = dib;
      LUMOBARDMREADER_SetDibSource(scanner_, dib.data());
      EXPECT_EQ(LUMOBARDMREADER_ScanBar(scanner_), 0u) << static_cast<int>(format) << " top-down " << topDown;
      EXPECT_EQ(dib, before) << "the inverted pass works on a copy";
    }
  }
}

// A start past the 64 x 48 page and extents of 0xFFFFFFFF do not refuse the scan.
// DeriveSearchArea's cases show such values clip to the picture or fall back to the whole of it.
TEST_F(ScannerExports, OutOfRangeSearchRectangleStillScans) {
  scanner_->searchX = 1000;
  scanner_->searchY = 1000;
  scanner_->searchWidth = 0xFFFFFFFFu;
  scanner_->searchHeight = 0xFFFFFFFFu;
  LUMOBARDMREADER_SetDibSource(scanner_, whitePage_.data());
  EXPECT_EQ(LUMOBARDMREADER_ScanBar(scanner_), 0u);
}

}  // namespace
