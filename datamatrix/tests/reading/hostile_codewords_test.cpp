// Symbols anyone can print: valid Reed-Solomon check codewords around data codewords no encoder
// writes. The C40, Text and X12 pair 0, 0 stands for the value -1, below every character; it once
// indexed the character tables at -1. Built here from the codewords, so that no encoder is needed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decode/data_decoder.h"
#include "decode/placement.h"
#include "decode/size_table.h"
#include "reading/scan_helpers.h"
#include "support/check_codewords.h"
#include "support/dib_builder.h"

namespace dmreader::test {
namespace {

// The module grid of a one-region symbol holding exactly these data codewords.
ModuleGrid SymbolOf(const std::vector<std::int32_t>& data, int rows, int columns) {
  const SymbolSize* size = FindSymbolSize(rows, columns);
  EXPECT_TRUE(size != nullptr && size->regionGridRows == 1 && size->regionGridColumns == 1 &&
              static_cast<int>(data.size()) == size->dataCodewords);
  const std::vector<std::int32_t> stream = WithCheckCodewords(data, *size);

  ModuleGrid grid(rows, columns);
  for (int c = 0; c < columns; ++c) {
    grid.SetDark(rows - 1, c, true);  // solid bottom edge
    grid.SetDark(0, c, c % 2 == 0);   // alternating top edge
  }
  for (int r = 0; r < rows; ++r) {
    grid.SetDark(r, 0, true);                               // solid left edge
    grid.SetDark(r, columns - 1, (rows - 1 - r) % 2 == 0);  // alternating right edge
  }
  const PlacementMap* placement = CachedPlacement(rows - 2, columns - 2);
  for (std::size_t cell = 0; cell < placement->cells.size(); ++cell) {
    const std::int32_t entry = placement->cells[cell];
    bool dark = entry == PlacementMap::kFixedPattern;
    if (entry > PlacementMap::kFixedPattern) {
      const std::int32_t codeword = stream[static_cast<std::size_t>(entry / 10 - 1)];
      dark = ((codeword >> (8 - entry % 10)) & 1) != 0;
    }
    const int r = static_cast<int>(cell) / (columns - 2);
    const int c = static_cast<int>(cell) % (columns - 2);
    grid.SetDark(r + 1, c + 1, dark);
  }
  return grid;
}

struct HostileCase {
  const char* name;
  std::vector<std::int32_t> data;
  std::string text;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileCodewordsTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileCodewordsTest, PairOfZerosGivesNoCharacter) {
  const HostileCase& c = GetParam();
  const auto rendered = RenderSymbol(SymbolOf(c.data, 12, 12), 6, 0, 24);
  const ScanOutcome outcome = Scan(BuildDib(rendered.picture, DibFormat::kOneBitEntry0White));
  ASSERT_EQ(outcome.status, 0u);
  ASSERT_EQ(outcome.symbols.size(), 1u);
  EXPECT_EQ(outcome.symbols[0].value, c.text);
}

// 12x12 holds five data codewords; 129 pads.
INSTANTIATE_TEST_SUITE_P(
    Pairs, HostileCodewordsTest,
    ::testing::Values(HostileCase{"X12", {238, 0, 0, 89, 233}, "ABC"},
                      HostileCase{"C40AfterShift", {230, 19, 57, 0, 0}, "  "},   // 3, 3, 0: blanks, Shift 1
                      HostileCase{"TextAfterShift", {239, 19, 57, 0, 0}, "  "},
                      HostileCase{"X12Alone", {238, 0, 0, 254, 66}, "A"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmreader::test
