#include <gtest/gtest.h>

#include "lumobar_dmreader.h"
#include "reading/scan_helpers.h"
#include "support/degraded_symbols.h"
#include "support/dib_builder.h"

namespace dmreader::test {
namespace {

TEST(SearchOptions, RefusesANullScannerAndUnknownBits) {
  EXPECT_EQ(LUMOBARDMREADER_SetSearchOptions(nullptr, LUMOBARDMREADER_SEARCH_THOROUGH),
            static_cast<std::uint32_t>(LUMOBARDMREADER_STATUS_NULL_SCANNER));
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  EXPECT_EQ(LUMOBARDMREADER_SetSearchOptions(scanner, 2), static_cast<std::uint32_t>(LUMOBARDMREADER_STATUS_BAD_OPTIONS));
  EXPECT_EQ(LUMOBARDMREADER_SetSearchOptions(scanner, 0x80000001u),
            static_cast<std::uint32_t>(LUMOBARDMREADER_STATUS_BAD_OPTIONS));
  EXPECT_EQ(LUMOBARDMREADER_SetSearchOptions(scanner, LUMOBARDMREADER_SEARCH_THOROUGH), 0u);
  LUMOBARDMREADER_FreeBarScanner(scanner);
}

// The options live beside the record: a refused call keeps them, and InitBarScanner clears them,
// as it clears the record's own search settings. Seen through what a scan finds.
TEST(SearchOptions, KeptPerRecordAndClearedByInit) {
  if (!DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  const SetSymbol symbol = MakeSetSymbol(3);
  const std::vector<std::uint8_t> dib =
      BuildDib(RenderDegraded(symbol.grid, Degradation::kTurnedTwoPixels, 3), DibFormat::kGrey8);
  BarScanner* thorough = LUMOBARDMREADER_NewBarScanner();
  BarScanner* usual = LUMOBARDMREADER_NewBarScanner();
  for (BarScanner* scanner : {thorough, usual}) LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  ASSERT_EQ(LUMOBARDMREADER_SetSearchOptions(thorough, LUMOBARDMREADER_SEARCH_THOROUGH), 0u);
  ASSERT_NE(LUMOBARDMREADER_SetSearchOptions(thorough, 4), 0u);

  ASSERT_EQ(LUMOBARDMREADER_ScanBar(usual), 0u);
  ASSERT_EQ(LUMOBARDMREADER_ScanBar(thorough), 0u);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeCount(usual), 0);
  ASSERT_EQ(LUMOBARDMREADER_GetBarcodeCount(thorough), 1);
  EXPECT_STREQ(LUMOBARDMREADER_GetBarcodeValue(LUMOBARDMREADER_GetBarcode(thorough, 0)), symbol.text.c_str());
  EXPECT_EQ(LUMOBARDMREADER_GetBarcode(thorough, 0)->pass, LUMOBARDMREADER_PASS_THOROUGH);

  // Init forgets the result array without freeing it, as it always has; free it here first.
  std::free(thorough->results);
  ASSERT_EQ(LUMOBARDMREADER_InitBarScanner(thorough), 0u);
  LUMOBARDMREADER_SetDibSource(thorough, dib.data());
  ASSERT_EQ(LUMOBARDMREADER_ScanBar(thorough), 0u);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeCount(thorough), 0);
  for (BarScanner* scanner : {thorough, usual}) LUMOBARDMREADER_FreeBarScanner(scanner);
}

}  // namespace
}  // namespace dmreader::test
