/*
 * Checks that the reader corrects damage up to one block's correction capacity and reports
 * nothing, rather than a wrong text, when the damage goes well past it. FlipDataModules takes
 * zint's intact grid, lists every module that lies off its region's border rows and columns,
 * shuffles that list with a seeded generator and inverts the first `count` entries. Each damaged
 * grid is rendered at 4 pixels per module with a 12-pixel margin, turned by seed % 4 quarter
 * turns, and scanned as an 8-bit DIB.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "decode/size_table.h"
#include "reading/scan_helpers.h"
#include "support/dib_builder.h"

namespace dmreader::test {
namespace {

// Flips `count` distinct data modules (never a finder, timing or alignment module) chosen by the
// seed. One flipped module spoils at most one codeword.
ModuleGrid FlipDataModules(ModuleGrid grid, const dmreader::SymbolSize& size, int count,
                           unsigned seed) {
  std::vector<std::pair<int, int>> data;
  for (int r = 0; r < grid.rows(); ++r) {
    for (int c = 0; c < grid.columns(); ++c) {
      // The region's first and last row and column are skipped; with a regionRows() of 16, r = 17
      // gives rr = 1 and is kept, while r = 16 gives rr = 0 and is skipped.
      const int rr = r % size.regionRows();
      const int cc = c % size.regionColumns();
      if (rr != 0 && rr != size.regionRows() - 1 && cc != 0 && cc != size.regionColumns() - 1) {
        data.emplace_back(r, c);
      }
    }
  }
  // The seed fixes the shuffle, so each seed flips the same modules on every run; positions come
  // from one shuffled list, so none is flipped twice.
  std::mt19937 random(seed);
  std::shuffle(data.begin(), data.end(), random);
  // If count is larger than the list, every listed module is flipped and the loop stops at the
  // list's end.
  for (int i = 0; i < count && i < static_cast<int>(data.size()); ++i) {
    grid.SetDark(data[i].first, data[i].second, !grid.IsDark(data[i].first, data[i].second));
  }
  return grid;
}

struct DamageCase {
  int rows;
  int columns;
  const char* value;
};

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

// Up to the correction capacity of one block the symbol still reads; well beyond it nothing is
// reported, and in no case a wrong text.
TEST_P(DamageTest, ReadsUpToCapacityAndNeverReportsFalseText) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  const DamageCase& c = GetParam();
  const dmreader::SymbolSize* size = dmreader::FindSymbolSize(c.rows, c.columns);
  ASSERT_NE(size, nullptr);
  const ModuleGrid& intact = ZintSymbol(c.value, c.rows, c.columns);
  ASSERT_EQ(intact.rows(), c.rows);
  // With an errorCodewordsPerBlock() of 12 this gives 6 flips, each spoiling at most one codeword.
  const int capacity = size->errorCodewordsPerBlock() / 2;

  for (unsigned seed = 1; seed <= 3; ++seed) {
    const ModuleGrid damaged = FlipDataModules(intact, *size, capacity, seed);
    // Seeds 1 to 3 give turns of 90, 180 and 270 degrees; the margin is three modules.
    const ScanOutcome outcome = Scan(BuildDib(RenderSymbol(damaged, 4, seed % 4, 12).picture, DibFormat::kGrey8));
    ASSERT_EQ(outcome.symbols.size(), 1u) << capacity << " flips, seed " << seed;
    EXPECT_EQ(outcome.symbols[0].value, c.value) << capacity << " flips, seed " << seed;
  }
  for (unsigned seed = 1; seed <= 3; ++seed) {
    // Three times the symbol's error codeword count in flips, far past what the first loop showed
    // correctable.
    const int flips = 3 * size->errorCodewords;
    const ModuleGrid ruined = FlipDataModules(intact, *size, flips, seed);
    const ScanOutcome outcome = Scan(BuildDib(RenderSymbol(ruined, 4, seed % 4, 12).picture, DibFormat::kGrey8));
    // The message shows the text that was read, if any, so a wrong read is visible.
    EXPECT_TRUE(outcome.symbols.empty()) << flips << " flips, seed " << seed << ": read '"
                                         << (outcome.symbols.empty() ? "" : outcome.symbols[0].value) << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DamageTest,
    ::testing::Values(DamageCase{10, 10, "123"}, DamageCase{16, 16, "Damaged 16"},
                      DamageCase{32, 32, "A symbol of thirty-two modules"},
                      DamageCase{52, 52, "Two interleaved blocks of correction codewords"},
                      DamageCase{16, 48, "Rectangle 16 by 48"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
      return std::to_string(info.param.rows) + "x" + std::to_string(info.param.columns);
    });

}  // namespace
}  // namespace dmreader::test
