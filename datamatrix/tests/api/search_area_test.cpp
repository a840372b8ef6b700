#include <gtest/gtest.h>

#include "api/scan_frame.h"

namespace {

struct AreaCase {
  const char* name;
  std::uint32_t x, y, width, height;
  std::uint32_t firstColumn, firstRow, lastColumn, lastRow;
};

class SearchAreaDerivation : public ::testing::TestWithParam<AreaCase> {};

// The picture is 100 columns by 80 rows.
TEST_P(SearchAreaDerivation, ClipsTheRectangleToThePicture) {
  const AreaCase& row = GetParam();
  BarScanner scanner{};
  scanner.searchX = row.x;
  scanner.searchY = row.y;
  scanner.searchWidth = row.width;
  scanner.searchHeight = row.height;
  const dmreader::SearchArea area = dmreader::DeriveSearchArea(scanner, 100, 80);
  EXPECT_EQ(area.firstColumn, row.firstColumn) << row.name;
  EXPECT_EQ(area.firstRow, row.firstRow) << row.name;
  EXPECT_EQ(area.lastColumn, row.lastColumn) << row.name;
  EXPECT_EQ(area.lastRow, row.lastRow) << row.name;
}

// A fitting extent gives start + extent as the last index: the search itself lowers an index
// equal to the width or height by one.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, SearchAreaDerivation,
    ::testing::Values(AreaCase{"whole picture", 0, 0, 0, 0, 0, 0, 99, 79},
                      AreaCase{"inside", 10, 20, 30, 40, 10, 20, 40, 60},
                      AreaCase{"start beyond the picture", 150, 90, 0, 0, 0, 0, 99, 79},
                      AreaCase{"extent past the edge", 60, 50, 41, 31, 60, 50, 99, 79},
                      AreaCase{"extent reaching the edge", 60, 50, 40, 30, 60, 50, 100, 80},
                      AreaCase{"extent that would wrap", 10, 10, 0xFFFFFFFFu, 0xFFFFFFF8u, 10, 10, 99, 79}));

}  // namespace
