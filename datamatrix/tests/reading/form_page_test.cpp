#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/binarise.h"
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

// A scanned colour form (tables, stamps, signature, specks, grainy paper) read from its 24-bit
// DIB, from its 8-bit grey and from its 1-bit version cut at the reader's own level: all three
// give the reader the same working image, so they report the same symbols at the same corners.
TEST(FormPageTest, ABusyColourFormReadsAlikeAt24And8And1Bit) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  const ModuleGrid& grid = ZintSymbol(kFormNumber, 16, 16);
  struct Placement {
    const char* where;
    double x, y, degrees;
    std::size_t symbols;
  };
  const std::vector<Placement> placements = {
      {"no symbol", 0, 0, 0, 0},
      {"inside a dense table, 2 degrees", 0.5, 0.42, 2, 1},
      {"by the stamps, -4 degrees", 0.2, 0.86, -4, 1},
  };
  for (const Placement& p : placements) {
    Picture inks = MakeFormInks(FormKind::kBusy, 200, 5);
    if (p.symbols != 0) DrawSymbol(inks, grid, 4, p.degrees, p.x * inks.width(), p.y * inks.height(), kPrintInk);
    const ColourPicture colour = ColourForm(inks, FormKind::kBusy, 3);
    const Picture grey = colour.Grey();
    GreyHistogram histogram{};
    for (std::uint32_t y = 0; y < grey.height(); ++y) {
      for (std::uint32_t x = 0; x < grey.width(); ++x) ++histogram[grey.At(x, y)];
    }
    DibOptions options;
    options.darkBelow = static_cast<std::uint8_t>(BinarisationLevel(IteratedMeansThreshold(histogram)));
    const ScanOutcome fromColour = Scan(BuildRgbDib(
        colour.width, colour.height, [&colour](std::uint32_t x, std::uint32_t y) { return colour.At(x, y); }));
    const ScanOutcome fromGrey = Scan(BuildDib(grey, DibFormat::kGrey8));
    const ScanOutcome fromBilevel = Scan(BuildDib(grey, DibFormat::kOneBitEntry0White, options));
    ASSERT_EQ(fromColour.status, 0u) << p.where;
    ASSERT_EQ(fromColour.symbols.size(), p.symbols) << p.where;
    if (p.symbols != 0) {
      EXPECT_EQ(fromColour.symbols[0].value, kFormNumber) << p.where;
    }
    for (const ScanOutcome* other : {&fromGrey, &fromBilevel}) {
      ASSERT_EQ(other->status, 0u) << p.where;
      ASSERT_EQ(other->symbols.size(), fromColour.symbols.size()) << p.where;
      for (std::size_t i = 0; i < other->symbols.size(); ++i) {
        EXPECT_EQ(other->symbols[i].value, fromColour.symbols[i].value) << p.where;
        for (std::size_t c = 0; c < 4; ++c) {
          EXPECT_EQ(other->symbols[i].corners[c].x, fromColour.symbols[i].corners[c].x) << p.where;
          EXPECT_EQ(other->symbols[i].corners[c].y, fromColour.symbols[i].corners[c].y) << p.where;
        }
      }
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
