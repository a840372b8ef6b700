/*
 * Scans pictures holding several 16x16 symbols to check the order results come in, how the maximum
 * cuts the search short, which pass finds dark-on-light and light-on-dark print, and how the
 * search rectangle limits the search. Compose draws each symbol upright at 4 pixels per module on
 * white and records its real corners in `placed`, which the tests compare with Scan's reports.
 * InvertColumns turns part of a picture into light on dark for the inverted pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading/scan_helpers.h"
#include "support/dib_builder.h"
#include "support/page_generator.h"

namespace dmreader::test {
namespace {

// A 16x16 symbol so spans 64 pixels, 32 either side of its centre; the same value is the corner
// error allowed.
constexpr double kPixelsPerModule = 4;

struct Placed {
  std::string value;
  std::array<PointXY, 4> corners;
};

// Draws symbols of 16x16 modules holding `values` centred at `centres` on a white picture.
Picture Compose(std::uint32_t width, std::uint32_t height, const std::vector<std::string>& values,
                const std::vector<PointXY>& centres, std::vector<Placed>& placed) {
  // A picture filled with 255 is white; `centres` must hold at least as many points as `values`,
  // and `placed` gets one entry per value in the same order.
  Picture picture(width, height, 255);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto corners = DrawSymbol(picture, ZintSymbol(values[i], 16, 16), kPixelsPerModule, 0,
                                    centres[i].x, centres[i].y);
    placed.push_back({values[i], corners});
  }
  return picture;
}

// Light becomes dark and dark light in columns x0 .. x1 - 1.
void InvertColumns(Picture& picture, std::uint32_t x0, std::uint32_t x1) {
  // x1 must not exceed the width; 255 - v turns 0 into 255 and 255 into 0.
  for (std::uint32_t y = 0; y < picture.height(); ++y)
    for (std::uint32_t x = x0; x < x1; ++x) picture.Set(x, y, static_cast<std::uint8_t>(255 - picture.At(x, y)));
}

std::vector<std::string> ValuesOf(const ScanOutcome& outcome) {
  std::vector<std::string> values;
  for (const ReadSymbol& s : outcome.symbols) values.push_back(s.value);
  return values;
}

class SeveralSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  }
};

TEST_F(SeveralSymbolsTest, ReportsLowerSymbolsFirstAndSameRowRightToLeft) {
  std::vector<Placed> placed;
  const Picture picture = Compose(700, 500, {"Upper left", "Lower", "Same row, right", "Same row, left"},
                                  {{120, 120}, {350, 400}, {560, 160}, {330, 160}}, placed);
  const auto dib = BuildDib(picture, DibFormat::kOneBitEntry0White);

  const ScanOutcome all = Scan(dib);
  ASSERT_EQ(all.status, 0u);
  // By centre: y 400 comes first, then the y 160 pair with x 560 before x 330, and y 120 last.
  EXPECT_EQ(ValuesOf(all),
            (std::vector<std::string>{"Lower", "Same row, right", "Same row, left", "Upper left"}));
  for (const ReadSymbol& read : all.symbols) {
    for (const Placed& p : placed) {
      if (p.value == read.value) {
        EXPECT_LE(CornerError(read.corners, p.corners), kPixelsPerModule) << p.value;
      }
    }
    // Every symbol here is dark on light, so the first pass reports each.
    EXPECT_EQ(read.pass, 1);
  }

  // The maximum ends the search at once, also before the inverted pass.
  ScanSettings two;
  two.maximum = 2;
  EXPECT_EQ(ValuesOf(Scan(dib, two)), (std::vector<std::string>{"Lower", "Same row, right"}));
  ScanSettings one;
  one.maximum = 1;
  // Both passes are asked for, yet the maximum of 1 stops the search after the first result.
  one.passFlags = 3;
  EXPECT_EQ(ValuesOf(Scan(dib, one)), std::vector<std::string>{"Lower"});
}

TEST_F(SeveralSymbolsTest, LightOnDarkSymbolsAreFoundByTheInvertedPass) {
  std::vector<Placed> placed;
  Picture picture = Compose(700, 300, {"Dark on light", "Light on dark"}, {{170, 150}, {520, 150}}, placed);
  // The second symbol, centred at x 520, lies wholly in columns 350 to 699 and becomes light on
  // dark; the first spans x 138 to 202 and stays dark on light.
  InvertColumns(picture, 350, 700);
  const auto dib = BuildDib(picture, DibFormat::kGrey8);

  struct Case {
    std::uint8_t passFlags;
    std::vector<std::string> values;
    std::vector<int> passes;
  };
  // passFlags acts as bits here: 1 gives the normal pass, 2 the inverted pass, 3 both, and each
  // result reports the pass that found it.
  const std::vector<Case> cases = {
      {1, {"Dark on light"}, {1}},
      {2, {"Light on dark"}, {2}},
      {3, {"Dark on light", "Light on dark"}, {1, 2}},
  };
  for (const Case& c : cases) {
    ScanSettings settings;
    settings.passFlags = c.passFlags;
    const ScanOutcome outcome = Scan(dib, settings);
    ASSERT_EQ(outcome.status, 0u);
    EXPECT_EQ(ValuesOf(outcome), c.values) << "pass flags " << int(c.passFlags);
    std::vector<int> passes;
    for (const ReadSymbol& s : outcome.symbols) passes.push_back(s.pass);
    EXPECT_EQ(passes, c.passes) << "pass flags " << int(c.passFlags);
  }
  // The inverted symbol's corners are those of the light modules' outline.
  const ScanOutcome inverted = Scan(dib, ScanSettings{0, 0, 0, 0, 0, 2});
  ASSERT_EQ(inverted.symbols.size(), 1u);
  // placed[1] is the symbol whose columns were inverted.
  EXPECT_LE(CornerError(inverted.symbols[0].corners, placed[1].corners), kPixelsPerModule);
}

TEST_F(SeveralSymbolsTest, SearchRectangleLimitsWhereSymbolsAreLookedFor) {
  std::vector<Placed> placed;
  const Picture picture = Compose(700, 500, {"Left", "Right"}, {{150, 300}, {520, 200}}, placed);
  const auto dib = BuildDib(picture, DibFormat::kRgb24);
  struct Case {
    const char* name;
    ScanSettings settings;
    std::vector<std::string> values;
  };
  // Fields run searchX, searchY, searchWidth, searchHeight, maximum, passFlags. Left spans x 118
  // to 182, y 268 to 332; Right spans x 488 to 552, y 168 to 232. A band from y 100 of height 150
  // ends at 250, holding Right only; a width of 100 ends at x 100, inside neither wholly, so
  // nothing is read; zero width or height runs to the picture's edge.
  const std::vector<Case> cases = {
      {"left half", {0, 0, 350, 0, 0, 1}, {"Left"}},
      {"right part, to the bottom", {360, 50, 0, 0, 0, 1}, {"Right"}},
      {"band holding only the right symbol", {0, 100, 0, 150, 0, 1}, {"Right"}},
      {"start beyond the picture searches all of it", {5000, 5000, 0, 0, 0, 1}, {"Left", "Right"}},
      {"width past the right edge searches to it", {300, 0, 9000, 0, 0, 1}, {"Right"}},
      {"rectangle cutting through a symbol", {0, 0, 100, 0, 0, 1}, {}},
  };
  for (const Case& c : cases) {
    const ScanOutcome outcome = Scan(dib, c.settings);
    ASSERT_EQ(outcome.status, 0u) << c.name;
    EXPECT_EQ(ValuesOf(outcome), c.values) << c.name;
  }
}

}  // namespace
}  // namespace dmreader::test
