/*
 * Checks that ExtractRowRuns turns one picture row into dark runs clipped to the columns
 * first..last, closed by a sentinel run. Each case runs in both palette polarities.
 */
#include "locate/row_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "locate/test_bitmap.h"

namespace dmreader {
namespace {

using testing::TestBitmap;

// Returns the (first, last) column pairs of every run except the trailing sentinel, after checking
// that the sentinel is present.
std::vector<std::pair<std::uint32_t, std::uint32_t>> RunsOf(const TestBitmap& bitmap,
                                                            std::uint32_t first,
                                                            std::uint32_t last) {
  std::vector<Run> runs;
  ExtractRowRuns(bitmap.plane(), 0, first, last, runs);
  EXPECT_FALSE(runs.empty());
  // The sentinel's first and last are both last + 2, so for last 47 it is {49, 49}.
  EXPECT_EQ(runs.back().first, last + 2) << "row list must end in the sentinel";
  EXPECT_EQ(runs.back().last, last + 2);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) spans.emplace_back(runs[i].first, runs[i].last);
  return spans;
}

struct RowCase {
  const char* name;
  std::string row;
  std::uint32_t first;
  std::uint32_t last;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
};

TEST(RowRunsTest, ExtractsDarkRunsClippedToTheArea) {
  const std::string longDark(40, '#');
  // Runs reaching past first or last are cut to the area. For example, dark columns 0..39 with
  // first 9 give {9, 39}.
  const std::vector<RowCase> cases = {
      {"empty row", std::string(48, '.'), 0, 47, {}},
      {"single pixels", "#.#.....#", 0, 8, {{0, 0}, {2, 2}, {8, 8}}},
      {"run across whole dark bytes", "...." + longDark + "....", 0, 47, {{4, 43}}},
      {"run open at the last column ends there", "......" + longDark, 0, 30, {{6, 30}}},
      {"run begins before the first column", longDark + "....", 9, 43, {{9, 39}}},
      {"byte-aligned runs and gaps", std::string(8, '#') + std::string(8, '.') +
                                         std::string(8, '#') + std::string(8, '.'),
       0, 31, {{0, 7}, {16, 23}}},
      {"run ending on a byte border", std::string(15, '.') + "#" + std::string(16, '.'), 0, 31,
       {{15, 15}}},
  };
  for (const RowCase& c : cases) {
    // When entry 0 is black, Set stores inverted bits, so equal runs show that extraction depends
    // on the plane's dark mask, not on raw bit values.
    for (bool entry0Black : {false, true}) {
      // With margin 0, the art row is the picture's only row, row 0, which RunsOf reads.
      const TestBitmap bitmap = TestBitmap::FromArt({c.row}, 0, entry0Black);
      EXPECT_EQ(RunsOf(bitmap, c.first, c.last), c.expected)
          << c.name << (entry0Black ? " (entry 0 black)" : " (entry 0 white)");
    }
  }
}

}  // namespace
}  // namespace dmreader
