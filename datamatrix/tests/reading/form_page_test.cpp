#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading/scan_helpers.h"
#include "support/dib_builder.h"
#include "support/page_generator.h"

namespace dmreader::test {
namespace {

const std::string kFormNumber = "FORM-2026-000123";

const Picture& BlankFormPage() {
  static const Picture page = MakeFormPage(7);
  return page;
}

// A 16x16 symbol with half-millimetre modules printed on a 300-dpi A4 form among text, table
// rules and boxes, at several places and turned by a few degrees either way: read once, at its
// real corners, from the grey scan and from its 1-bit version.
TEST(FormPageTest, ReadsASymbolAmongPrintAtSeveralPlacesAndSmallAngles) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  const ModuleGrid& grid = ZintSymbol(kFormNumber, 16, 16);
  ASSERT_EQ(grid.rows(), 16);
  struct Placement {
    const char* where;
    double x, y, degrees;
  };
  const std::vector<Placement> placements = {
      {"top right, upright", 2150, 330, 0},
      {"over the paragraphs, 3 degrees", 1300, 600, 3},
      {"inside the table, -2 degrees", 900, 1330, -2},
      {"bottom left, -5 degrees", 330, 3330, -5},
      {"margin, 5 degrees", 2360, 2000, 5},
  };
  constexpr double kPixelsPerModule = 6;
  for (const Placement& p : placements) {
    Picture page = BlankFormPage();
    const auto corners = DrawSymbol(page, grid, kPixelsPerModule, p.degrees, p.x, p.y);
    for (DibFormat format : {DibFormat::kGrey8, DibFormat::kOneBitEntry0White}) {
      const std::string where = std::string(p.where) + (format == DibFormat::kGrey8 ? ", 8-bit" : ", 1-bit");
      const ScanOutcome outcome = Scan(BuildDib(page, format));
      ASSERT_EQ(outcome.status, 0u) << where;
      ASSERT_EQ(outcome.symbols.size(), 1u) << where;
      const ReadSymbol& read = outcome.symbols[0];
      EXPECT_EQ(read.value, kFormNumber) << where;
      EXPECT_EQ(read.rows, 16) << where;
      EXPECT_EQ(read.columns, 16) << where;
      EXPECT_LE(CornerError(read.corners, corners), kPixelsPerModule) << where;
    }
  }
}

TEST(FormPageTest, APageWithoutSymbolReportsNothing) {
  const ScanOutcome outcome = Scan(BuildDib(BlankFormPage(), DibFormat::kGrey8));
  EXPECT_EQ(outcome.status, 0u);
  EXPECT_TRUE(outcome.symbols.empty());
}

}  // namespace
}  // namespace dmreader::test
