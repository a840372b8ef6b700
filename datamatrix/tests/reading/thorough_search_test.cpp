#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "reading/scan_helpers.h"
#include "support/degraded_symbols.h"
#include "support/dib_builder.h"
#include "support/page_generator.h"

namespace dmreader::test {
namespace {

constexpr std::uint32_t kThorough = LUMOBARDMREADER_SEARCH_THOROUGH;

// Each kind of degradation at a seed the usual passes miss and the thorough search reads; the
// rendering is deterministic, so a case that stops reading is a regression.
struct DegradedCase {
  Degradation kind;
  std::uint32_t seed;
};

class ThoroughSearchReads : public ::testing::TestWithParam<DegradedCase> {};

TEST_P(ThoroughSearchReads, DegradedSymbolWithItsCornersSizeAndPass) {
  if (!DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  const DegradedCase c = GetParam();
  const SetSymbol symbol = MakeSetSymbol(c.seed);
  ASSERT_FALSE(symbol.text.empty());
  std::array<PointXY, 4> corners{};
  const Picture picture = RenderDegraded(symbol.grid, c.kind, c.seed, &corners);
  const std::vector<std::uint8_t> dib = BuildDib(picture, DibFormat::kGrey8);

  EXPECT_TRUE(Scan(dib).symbols.empty()) << "the usual passes read it: the case shows nothing";
  const ScanOutcome outcome = Scan(dib, {.searchOptions = kThorough});
  EXPECT_EQ(outcome.status, 0u);
  ASSERT_EQ(outcome.symbols.size(), 1u) << DegradationName(c.kind);
  const ReadSymbol& read = outcome.symbols[0];
  EXPECT_EQ(read.value, symbol.text);
  EXPECT_EQ(read.rows, symbol.grid.rows());
  EXPECT_EQ(read.columns, symbol.grid.columns());
  EXPECT_EQ(read.pass, c.kind == Degradation::kLightOnDark ? LUMOBARDMREADER_PASS_THOROUGH_INVERTED
                                                           : LUMOBARDMREADER_PASS_THOROUGH);
  // Reported corners are the outermost pixels; the drawn corners are continuous outer corners.
  const double pitch = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y) / symbol.grid.columns();
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(read.corners[k].x, corners[k].x, std::max(2.5, pitch)) << "corner " << k + 1;
    EXPECT_NEAR(read.corners[k].y, corners[k].y, std::max(2.5, pitch)) << "corner " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ThoroughSearchReads,
    ::testing::Values(DegradedCase{Degradation::kTurnedTwoPixels, 3}, DegradedCase{Degradation::kTurnedThreePixels, 7},
                      DegradedCase{Degradation::kBlurred, 2}, DegradedCase{Degradation::kLowContrast, 4},
                      DegradedCase{Degradation::kUnevenLight, 8}, DegradedCase{Degradation::kSlanted, 8},
                      DegradedCase{Degradation::kNoisyCompressed, 4}, DegradedCase{Degradation::kDarkSurroundings, 11},
                      DegradedCase{Degradation::kLightOnDark, 2}),
    [](const ::testing::TestParamInfo<DegradedCase>& info) {
      std::string name = DegradationName(info.param.kind);
      name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                 name.end());
      return name;
    });

// Symbols of large modules on grey ground, turned, softened and with sensor noise: at full
// resolution their light modules are wider than the gaps a group of dark pixels bridges, so they
// fall apart into pieces, and the noise along their long plain edges looks like many timing
// changes. The usual passes miss them; the thorough search reads each once.
struct LargeModuleCase {
  double pixelsPerModule;
  int blurRadius;  // of a box blur across and then down; 0 for sharp edges
};

TEST(ThoroughSearch, ReadsLargeModulesUnderNoise) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  const std::string text = "XqftOKfg7Y";
  const auto grid = GenerateWithZint(text, 18, 18);
  ASSERT_TRUE(grid.has_value());
  for (const LargeModuleCase c : {LargeModuleCase{16, 2}, {20, 0}, {24, 4}, {30, 2}}) {
    const auto side = static_cast<std::uint32_t>(c.pixelsPerModule * 18 * 1.5 + 80);
    Picture picture(side, side, 120);
    DrawSymbol(picture, *grid, c.pixelsPerModule, 30, side / 2.0, side / 2.0, 40);
    for (const bool down : {false, true}) {
      if (c.blurRadius == 0) break;
      const Picture sharp = picture;
      for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
          int sum = 0, count = 0;
          for (int d = -c.blurRadius; d <= c.blurRadius; ++d) {
            const std::int64_t at = (down ? std::int64_t{y} : std::int64_t{x}) + d;
            if (at < 0 || at >= side) continue;
            const auto to = static_cast<std::uint32_t>(at);
            sum += down ? sharp.At(x, to) : sharp.At(to, y);
            ++count;
          }
          picture.Set(x, y, static_cast<std::uint8_t>(sum / count));
        }
      }
    }
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 8);
    for (std::uint32_t y = 0; y < side; ++y) {
      for (std::uint32_t x = 0; x < side; ++x) {
        picture.Set(x, y, static_cast<std::uint8_t>(std::clamp(picture.At(x, y) + noise(random), 0.0, 255.0)));
      }
    }
    const ScanOutcome outcome = Scan(BuildDib(picture, DibFormat::kGrey8), {.searchOptions = kThorough});
    ASSERT_EQ(outcome.symbols.size(), 1u) << c.pixelsPerModule << " px per module";
    EXPECT_EQ(outcome.symbols[0].value, text) << c.pixelsPerModule << " px per module";
    EXPECT_EQ(outcome.symbols[0].pass, LUMOBARDMREADER_PASS_THOROUGH) << c.pixelsPerModule << " px per module";
  }
}

// A page with a clean symbol the usual pass reads and a small turned one only the thorough search
// reads: each is reported once, the usual pass's first and unchanged.
TEST(ThoroughSearch, ReportsEachSymbolOnceAfterTheUsualPasses) {
  if (!DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  const SetSymbol small = MakeSetSymbol(3);
  const Picture turned = RenderDegraded(small.grid, Degradation::kTurnedTwoPixels, 3);
  Picture page(turned.width() + 200, std::max<std::uint32_t>(turned.height(), 160));
  for (std::uint32_t y = 0; y < turned.height(); ++y) {
    for (std::uint32_t x = 0; x < turned.width(); ++x) page.Set(x, y, turned.At(x, y));
  }
  const SetSymbol clean = MakeSetSymbol(9);
  DrawSymbol(page, clean.grid, 5, 0, turned.width() + 100, 80);
  const std::vector<std::uint8_t> dib = BuildDib(page, DibFormat::kGrey8);

  const ScanOutcome usual = Scan(dib);
  const ScanOutcome thorough = Scan(dib, {.searchOptions = kThorough});
  ASSERT_EQ(usual.symbols.size(), 1u);
  EXPECT_EQ(usual.symbols[0].value, clean.text);
  ASSERT_EQ(thorough.symbols.size(), 2u);
  EXPECT_EQ(thorough.symbols[0].value, clean.text);
  EXPECT_EQ(thorough.symbols[0].pass, 1);
  EXPECT_EQ(thorough.symbols[0].corners[0].x, usual.symbols[0].corners[0].x);
  EXPECT_EQ(thorough.symbols[1].value, small.text);
  EXPECT_EQ(thorough.symbols[1].pass, LUMOBARDMREADER_PASS_THOROUGH);

  // The search rectangle bounds the thorough search too.
  const ScanOutcome right = Scan(dib, {.searchX = turned.width(), .searchOptions = kThorough});
  ASSERT_EQ(right.symbols.size(), 1u);
  EXPECT_EQ(right.symbols[0].value, clean.text);

  // A full array leaves nothing for the thorough search; with room for one more it adds one.
  EXPECT_EQ(Scan(dib, {.maximum = 1, .searchOptions = kThorough}).symbols.size(), 1u);
  EXPECT_EQ(Scan(dib, {.maximum = 2, .searchOptions = kThorough}).symbols.size(), 2u);
}

// The grey picture is read from every depth the reader takes, 1-bit under either colour table.
TEST(ThoroughSearch, ReadsEveryDibDepth) {
  if (!DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  const SetSymbol symbol = MakeSetSymbol(3);
  const Picture picture = RenderDegraded(symbol.grid, Degradation::kTurnedTwoPixels, 3);
  for (const DibFormat format :
       {DibFormat::kOneBitEntry0White, DibFormat::kOneBitEntry0Black, DibFormat::kGrey8, DibFormat::kRgb24}) {
    const std::vector<std::uint8_t> dib = BuildDib(picture, format, {.topDown = format == DibFormat::kRgb24});
    const ScanOutcome outcome = Scan(dib, {.searchOptions = kThorough});
    ASSERT_EQ(outcome.symbols.size(), 1u) << static_cast<int>(format);
    EXPECT_EQ(outcome.symbols[0].value, symbol.text) << static_cast<int>(format);
    EXPECT_EQ(outcome.symbols[0].pass, LUMOBARDMREADER_PASS_THOROUGH) << static_cast<int>(format);
  }
}

// The thorough search keeps to the polarities of the pass flags.
TEST(ThoroughSearch, KeepsToThePassFlags) {
  if (!DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  const SetSymbol symbol = MakeSetSymbol(2);
  const std::vector<std::uint8_t> dib =
      BuildDib(RenderDegraded(symbol.grid, Degradation::kLightOnDark, 2), DibFormat::kGrey8);
  EXPECT_TRUE(Scan(dib, {.passFlags = 1, .searchOptions = kThorough}).symbols.empty());
  const ScanOutcome inverted = Scan(dib, {.passFlags = 2, .searchOptions = kThorough});
  ASSERT_EQ(inverted.symbols.size(), 1u);
  EXPECT_EQ(inverted.symbols[0].value, symbol.text);
  EXPECT_EQ(inverted.symbols[0].pass, LUMOBARDMREADER_PASS_THOROUGH_INVERTED);
}

// Printed pages without a symbol give nothing, whatever their text, rules and boxes look like.
TEST(ThoroughSearch, ReadsNothingOnPagesWithoutASymbol) {
  for (std::uint32_t seed : {1u, 2u}) {
    const ScanOutcome outcome =
        Scan(BuildDib(MakeFormPage(seed, 1240, 1754), DibFormat::kGrey8), {.searchOptions = kThorough});
    EXPECT_EQ(outcome.status, 0u);
    EXPECT_TRUE(outcome.symbols.empty()) << "seed " << seed << ": " << outcome.symbols[0].value;
  }
  const ScanOutcome blank = Scan(BuildDib(Picture(600, 400), DibFormat::kRgb24), {.searchOptions = kThorough});
  EXPECT_TRUE(blank.symbols.empty());
}

// Without the option, or with it set and cleared again, a scan gives exactly the results it gave
// before the option existed; with it, the usual passes' results come first, byte for byte.
TEST(ThoroughSearch, LeavesTheUsualResultsAsTheyWere) {
  if (!DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  auto results = [](BarScanner* scanner) {
    return std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(scanner->results),
                                     reinterpret_cast<const std::uint8_t*>(scanner->results + scanner->count));
  };
  for (const Degradation kind : kAllDegradations) {
    const SetSymbol symbol = MakeSetSymbol(5);
    const std::vector<std::uint8_t> dib = BuildDib(RenderDegraded(symbol.grid, kind, 5), DibFormat::kGrey8);
    BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
    LUMOBARDMREADER_SetDibSource(scanner, dib.data());
    ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner), 0u);
    const std::vector<std::uint8_t> usual = results(scanner);

    ASSERT_EQ(LUMOBARDMREADER_SetSearchOptions(scanner, kThorough), 0u);
    ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner), 0u);
    const std::vector<std::uint8_t> thorough = results(scanner);
    ASSERT_GE(thorough.size(), usual.size()) << DegradationName(kind);
    EXPECT_TRUE(std::equal(usual.begin(), usual.end(), thorough.begin())) << DegradationName(kind);

    ASSERT_EQ(LUMOBARDMREADER_SetSearchOptions(scanner, 0), 0u);
    ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner), 0u);
    EXPECT_EQ(results(scanner), usual) << DegradationName(kind);
    LUMOBARDMREADER_FreeBarScanner(scanner);
  }
}

}  // namespace
}  // namespace dmreader::test
