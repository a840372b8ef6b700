#include "decode/sampling.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decode/decode_context.h"
#include "decode/size_table.h"
#include "decode/symbol_decoder.h"
#include "image/dib_import.h"
#include "image/image_allocation.h"
#include "support/dib_builder.h"
#include "support/symbol_generator.h"

namespace dmreader {
namespace {

using dmreader::test::ModuleGrid;
using dmreader::test::Picture;

// A 1-bit working image imported from a packed DIB, as the reader gets it.
class OneBitImage {
 public:
  explicit OneBitImage(const Picture& picture,
                       dmreader::test::DibFormat format = dmreader::test::DibFormat::kOneBitEntry0White) {
    const std::vector<std::uint8_t> dib = dmreader::test::BuildDib(picture, format);
    status_ = dmreader::ImportPackedDib(image_, dib.data());
  }
  ~OneBitImage() { dmreader::ReleaseImage(image_); }
  OneBitImage(const OneBitImage&) = delete;
  OneBitImage& operator=(const OneBitImage&) = delete;

  dmreader::Status status() const { return status_; }
  const ScImage& image() const { return image_; }

 private:
  ScImage image_{};
  dmreader::Status status_;
};

Quadrilateral OutlineOf(const dmreader::test::RenderedSymbol& rendered) {
  const auto& c = rendered.corners;
  return {{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}};
}

// A symbol-shaped grid: solid left column and bottom row, alternating top row and right column
// (dark at the top-left and bottom-right ends), data modules dark where `dataDark` says so.
template <typename DataDark>
ModuleGrid FramedGrid(int rows, int columns, DataDark dataDark) {
  ModuleGrid grid(rows, columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      bool dark;
      if (c == 0 || r == rows - 1) {
        dark = true;
      } else if (r == 0) {
        dark = c % 2 == 0;
      } else if (c == columns - 1) {
        dark = (rows - 1 - r) % 2 == 0;
      } else {
        dark = dataDark(r - 1, c - 1);
      }
      grid.SetDark(r, c, dark);
    }
  }
  return grid;
}

TEST(ModuleIsDarkTest, FollowsPolarityAndStoredRowOrder) {
  Picture picture(9, 3, 255);
  picture.Set(8, 0, 0);  // top row, ninth pixel: second byte of the row, bit 0x80
  for (auto format : {dmreader::test::DibFormat::kOneBitEntry0White,
                      dmreader::test::DibFormat::kOneBitEntry0Black}) {
    OneBitImage bits(picture, format);
    ASSERT_EQ(bits.status(), dmreader::kOk);
    EXPECT_TRUE(ModuleIsDark(bits.image(), 8, 0));
    EXPECT_FALSE(ModuleIsDark(bits.image(), 8, 2));
    EXPECT_FALSE(ModuleIsDark(bits.image(), 7, 0));
    EXPECT_FALSE(ModuleIsDark(bits.image(), 9, 0));   // outside reads light
    EXPECT_FALSE(ModuleIsDark(bits.image(), 0, -1));
    ScImage otherPolarity = bits.image();
    otherPolarity.polarity = 2;
    EXPECT_FALSE(ModuleIsDark(otherPolarity, 8, 0));
  }
}

struct RenderCase {
  int rows;
  int columns;
  int pixelsPerModule;
};

void PrintTo(const RenderCase& c, std::ostream* out) {
  *out << c.rows << "x" << c.columns << " at " << c.pixelsPerModule << " pixels per module";
}

class RenderedSymbolSamplingTest : public ::testing::TestWithParam<RenderCase> {};

// Every layout (1, 1x2, 2x2, 4x4, 6x6 regions) at several scales and in all four orientations of
// the corner numbering: the border test passes, the sampled mapping matrix is the symbol's, and
// it decodes to the encoded text.
TEST_P(RenderedSymbolSamplingTest, SamplesTheEncodersModules) {
  if (!dmreader::test::ZintAvailable()) GTEST_SKIP() << "zint is not available here";
  const RenderCase& param = GetParam();
  const SymbolSize* size = FindSymbolSize(param.rows, param.columns);
  ASSERT_NE(size, nullptr);
  const std::string data =
      size->dataCodewords < 16
          ? std::string("1234567890").substr(0, static_cast<std::size_t>(2 * size->dataCodewords))
          : "lot 4711 " + std::to_string(param.rows) + "x" + std::to_string(param.columns);
  const auto grid = dmreader::test::GenerateWithZint(data, param.rows, param.columns);
  ASSERT_TRUE(grid.has_value());
  const std::vector<std::uint8_t> expected =
      dmreader::test::StripRegionBorders(*grid, size->regionGridRows, size->regionGridColumns);

  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE("quarter turns " + std::to_string(turns));
    const auto rendered = dmreader::test::RenderSymbol(*grid, param.pixelsPerModule, turns, 7);
    OneBitImage bits(rendered.picture);
    ASSERT_EQ(bits.status(), dmreader::kOk);
    const Quadrilateral outline = OutlineOf(rendered);

    EXPECT_EQ(CheckSymbolBorder(outline, *size, bits.image()), dmreader::kOk);
    MappingMatrix matrix;
    ASSERT_EQ(SampleSymbol(outline, *size, bits.image(), matrix), dmreader::kOk);
    EXPECT_EQ(std::vector<std::uint8_t>(matrix.data(), matrix.data() + matrix.size()), expected);

    auto context = std::make_unique<DecodeContext>();
    *context = DecodeContext{};
    ASSERT_EQ(DecodeSampledSymbol(matrix, *size, *context), dmreader::kOk);
    EXPECT_EQ(std::string(context->text), data);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RenderedSymbolSamplingTest,
    ::testing::Values(RenderCase{10, 10, 2}, RenderCase{10, 10, 3}, RenderCase{16, 16, 5},
                      RenderCase{8, 18, 3}, RenderCase{8, 32, 2}, RenderCase{16, 48, 4},
                      RenderCase{32, 32, 3}, RenderCase{52, 52, 2}, RenderCase{64, 64, 3},
                      RenderCase{104, 104, 2}, RenderCase{120, 120, 2}, RenderCase{144, 144, 3}),
    [](const ::testing::TestParamInfo<RenderCase>& info) {
      return std::to_string(info.param.rows) + "x" + std::to_string(info.param.columns) + "At" +
             std::to_string(info.param.pixelsPerModule) + "ppm";
    });

TEST(BorderCheckTest, WrongSizeDoesNotMatchTheTimingPattern) {
  // A 12x12 outline tried as 10x10 or 14x14 has its timing modules out of step.
  const ModuleGrid grid = FramedGrid(12, 12, [](int r, int c) { return (r * 3 + c) % 4 == 0; });
  const auto rendered = dmreader::test::RenderSymbol(grid, 4, 1, 5);
  OneBitImage bits(rendered.picture);
  const Quadrilateral outline = OutlineOf(rendered);
  EXPECT_EQ(BorderCheck(outline, 12, 12, bits.image()), dmreader::kOk);
  EXPECT_EQ(BorderCheck(outline, 10, 10, bits.image()), dmreader::kAttemptFailed);
  EXPECT_EQ(BorderCheck(outline, 14, 14, bits.image()), dmreader::kAttemptFailed);
}

struct BorderDamageCase {
  const char* name;
  std::vector<std::pair<int, int>> flipped;  // modules of the 10x10 border to invert
  dmreader::Status expected;
};

void PrintTo(const BorderDamageCase& c, std::ostream* out) { *out << c.name; }

class BorderDamageTest : public ::testing::TestWithParam<BorderDamageCase> {};

// A 10x10 border has 40 sample points and needs more than 34 matches; each corner module is
// sampled by two edges.
TEST_P(BorderDamageTest, NeedsMoreThan85PercentOfPoints) {
  ModuleGrid grid = FramedGrid(10, 10, [](int r, int c) { return (r + c) % 3 == 0; });
  for (const auto& [r, c] : GetParam().flipped) grid.SetDark(r, c, !grid.IsDark(r, c));
  for (int turns = 0; turns < 4; ++turns) {
    const auto rendered = dmreader::test::RenderSymbol(grid, 3, turns, 4);
    OneBitImage bits(rendered.picture);
    EXPECT_EQ(BorderCheck(OutlineOf(rendered), 10, 10, bits.image()), GetParam().expected)
        << "quarter turns " << turns;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Points, BorderDamageTest,
    ::testing::Values(
        BorderDamageCase{"FiveEdgeModules", {{0, 1}, {0, 3}, {4, 0}, {9, 5}, {6, 9}}, dmreader::kOk},
        BorderDamageCase{"SixEdgeModules",
                         {{0, 1}, {0, 3}, {4, 0}, {9, 5}, {6, 9}, {9, 2}},
                         dmreader::kAttemptFailed},
        // All on the edge sampled first: the check gives up as soon as it cannot pass, no sooner.
        BorderDamageCase{"FiveTopModules", {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, dmreader::kOk},
        BorderDamageCase{"SixTopModules",
                         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}},
                         dmreader::kAttemptFailed},
        BorderDamageCase{"CornerAndThreeEdgeModules", {{0, 0}, {0, 3}, {4, 0}, {9, 5}}, dmreader::kOk},
        BorderDamageCase{"CornerAndFourEdgeModules",
                         {{0, 0}, {0, 3}, {4, 0}, {9, 5}, {6, 9}},
                         dmreader::kAttemptFailed}),
    [](const ::testing::TestParamInfo<BorderDamageCase>& info) { return info.param.name; });

struct ContrastCase {
  const char* name;
  int darkModules;  // of the 24x24 data modules, dark in reading order
  dmreader::Status expected;
};

void PrintTo(const ContrastCase& c, std::ostream* out) { *out << c.name; }

class SampleContrastTest : public ::testing::TestWithParam<ContrastCase> {};

// 576 data modules need at least 576 / 7 = 82 of each colour.
TEST_P(SampleContrastTest, NeedsASeventhOfEachColour) {
  const int darkModules = GetParam().darkModules;
  const ModuleGrid grid =
      FramedGrid(26, 26, [darkModules](int r, int c) { return r * 24 + c < darkModules; });
  const auto rendered = dmreader::test::RenderSymbol(grid, 2, 2, 3);
  OneBitImage bits(rendered.picture);
  const Quadrilateral outline = OutlineOf(rendered);
  EXPECT_EQ(BorderCheck(outline, 26, 26, bits.image()), dmreader::kOk);
  std::vector<std::uint8_t> modules(24 * 24);
  EXPECT_EQ(SampleRegion(outline, 26, 26, bits.image(), modules.data()), GetParam().expected);
  int dark = 0;
  for (std::uint8_t module : modules) dark += module;
  EXPECT_EQ(dark, darkModules);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SampleContrastTest,
    ::testing::Values(ContrastCase{"AllLight", 0, dmreader::kAttemptFailed},
                      ContrastCase{"TooFewDark", 81, dmreader::kAttemptFailed},
                      ContrastCase{"JustEnoughDark", 82, dmreader::kOk},
                      ContrastCase{"JustEnoughLight", 576 - 82, dmreader::kOk},
                      ContrastCase{"TooFewLight", 576 - 81, dmreader::kAttemptFailed},
                      ContrastCase{"AllDark", 576, dmreader::kAttemptFailed}),
    [](const ::testing::TestParamInfo<ContrastCase>& info) { return info.param.name; });

TEST(SampleRegionTest, HalfwayPositionTakesTheLargerPixel) {
  // A 3x3 region has one data module, sampled at the centre of the outline: (2.5, 2).
  Picture picture(6, 5, 255);
  picture.Set(3, 2, 0);
  OneBitImage bits(picture);
  const Quadrilateral outline{{0, 0}, {5, 0}, {5, 4}, {0, 4}};
  std::uint8_t module = 7;
  EXPECT_EQ(SampleRegion(outline, 3, 3, bits.image(), &module), dmreader::kOk);
  EXPECT_EQ(module, 1);
}

TEST(RegionCornersTest, SplitsTheOutlineAtBilinearPoints) {
  const Quadrilateral outline{{10, 20}, {70, 26}, {64, 86}, {4, 80}};
  const Quadrilateral right = RegionCorners(outline, 1, 2, 0, 1);
  EXPECT_DOUBLE_EQ(right.p1.x, 40);  // midpoint of the top edge
  EXPECT_DOUBLE_EQ(right.p1.y, 23);
  EXPECT_DOUBLE_EQ(right.p4.x, 34);  // midpoint of the bottom edge
  EXPECT_DOUBLE_EQ(right.p4.y, 83);
  EXPECT_DOUBLE_EQ(right.p2.x, 70);
  EXPECT_DOUBLE_EQ(right.p3.y, 86);
  // The centre of the outline, the mean of its corners, is shared by four regions of a 6x6 grid.
  for (const Point& p : {RegionCorners(outline, 6, 6, 2, 2).p3, RegionCorners(outline, 6, 6, 2, 3).p4,
                         RegionCorners(outline, 6, 6, 3, 3).p1}) {
    EXPECT_NEAR(p.x, 37, 1e-9);
    EXPECT_NEAR(p.y, 53, 1e-9);
  }
}

}  // namespace
}  // namespace dmreader
