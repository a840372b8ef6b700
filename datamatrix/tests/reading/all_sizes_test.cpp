#include <gtest/gtest.h>

#include <string>

#include "decode/size_table.h"
#include "reading/scan_helpers.h"
#include "support/dib_builder.h"
#include "support/symbol_generator.h"

namespace dmreader::test {
namespace {

// Digits pack two to an ASCII codeword, so this fills most of the symbol's data codewords and
// makes every codeword position carry real data.
std::string DigitsFor(const dmreader::SymbolSize& size) {
  std::string digits;
  const int count = 2 * (size.dataCodewords - 1);
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + (i * 7 + size.rows + size.columns) % 10);
  return digits;
}

const char* FormatName(DibFormat format) {
  switch (format) {
    case DibFormat::kOneBitEntry0White: return "1-bit entry 0 white";
    case DibFormat::kOneBitEntry0Black: return "1-bit entry 0 black";
    case DibFormat::kGrey8: return "8-bit";
    default: return "24-bit";
  }
}

class AllSizesTest : public ::testing::TestWithParam<int> {};

// Every size in every quarter turn, at 2, 3 and 6 pixels per module and in each DIB format: the
// text, the size in modules and the corners (clockwise, corner 4 at the L corner) come back.
// A symbol printed smaller than 33 pixels in either direction is below the smallest group the
// search accepts and must not be reported at all.
TEST_P(AllSizesTest, ReadsEveryOrientationScaleAndFormat) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  const dmreader::SymbolSize& size = dmreader::SymbolSizes()[static_cast<std::size_t>(GetParam())];
  const std::string data = DigitsFor(size);
  const ModuleGrid& grid = ZintSymbol(data, size.rows, size.columns);
  ASSERT_EQ(grid.rows(), size.rows) << "zint made no " << size.rows << "x" << size.columns;

  for (int pixelsPerModule : {2, 3, 6}) {
    for (int turns = 0; turns < 4; ++turns) {
      const RenderedSymbol rendered = RenderSymbol(grid, pixelsPerModule, turns, 3 * pixelsPerModule);
      for (DibFormat format : {DibFormat::kOneBitEntry0White, DibFormat::kOneBitEntry0Black,
                               DibFormat::kGrey8, DibFormat::kRgb24}) {
        const std::string where = std::to_string(size.rows) + "x" + std::to_string(size.columns) +
                                  " at " + std::to_string(pixelsPerModule) + " ppm, " +
                                  std::to_string(turns * 90) + " degrees, " + FormatName(format);
        const ScanOutcome outcome = Scan(BuildDib(rendered.picture, format));
        ASSERT_EQ(outcome.status, 0u) << where;
        const bool largeEnough = size.rows * pixelsPerModule >= 33 && size.columns * pixelsPerModule >= 33;
        if (!largeEnough) {
          EXPECT_TRUE(outcome.symbols.empty()) << where;
          continue;
        }
        ASSERT_EQ(outcome.symbols.size(), 1u) << where;
        const ReadSymbol& read = outcome.symbols[0];
        EXPECT_EQ(read.value, data) << where;
        EXPECT_EQ(read.rows, size.rows) << where;
        EXPECT_EQ(read.columns, size.columns) << where;
        EXPECT_EQ(read.pass, 1) << where;
        EXPECT_LE(CornerError(read.corners, rendered.corners), pixelsPerModule) << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EverySize, AllSizesTest,
                         ::testing::Range(0, static_cast<int>(dmreader::kSymbolSizeCount)),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const auto& size = dmreader::SymbolSizes()[static_cast<std::size_t>(info.param)];
                           return std::to_string(size.rows) + "x" + std::to_string(size.columns);
                         });

}  // namespace
}  // namespace dmreader::test
