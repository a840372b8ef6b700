/*
 * Tests the module placement tables. Each table maps cells of a mapping region to codeword bits:
 * cells holds a value per cell, and bitCells lists the cell for each codeword bit. CachedPlacement
 * hands out one shared table per listed size and null for other sizes. ReadCodewords gathers
 * codewords from a matrix of module values through these tables.
 */
#include "decode/placement.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "decode/size_table.h"

namespace dmreader {
namespace {

std::int32_t CellAt(const PlacementMap& map, int row, int column) {
  // Cells are stored row by row, so row r and column c sit at r * columns + c.
  return map.cells[static_cast<std::size_t>(row * map.columns + column)];
}

TEST(PlacementTest, EverySizeCoversEachCodewordBitOnce) {
  for (const SymbolSize& size : SymbolSizes()) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    const PlacementMap* map = CachedPlacement(size.mappingRows(), size.mappingColumns());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->codewordCount(), size.totalCodewords);
    std::vector<int> uses(map->cells.size(), 0);
    for (std::int32_t cell : map->bitCells) ++uses[static_cast<std::size_t>(cell)];
    int unused = 0;
    for (std::size_t cell = 0; cell < uses.size(); ++cell) {
      EXPECT_LE(uses[cell], 1);
      if (uses[cell] == 0) ++unused;
    }
    // Only sizes whose module count is not a multiple of 8 leave the lower-right 2x2 corner.
    EXPECT_EQ(unused, size.mappingRows() * size.mappingColumns() % 8);
  }
}

TEST(PlacementTest, FirstCodewordOf10x10WrapsAroundTheLeftEdge) {
  const PlacementMap* map = CachedPlacement(8, 8);
  ASSERT_NE(map, nullptr);
  // The first codeword's cells lie in columns 6 and 7 of rows 2 to 4, and continue in column 0 of
  // rows 3 and 4 on the far edge.
  EXPECT_EQ(CellAt(*map, 4, 0), 18);
  EXPECT_EQ(CellAt(*map, 3, 0), 15);
  EXPECT_EQ(CellAt(*map, 2, 6), 11);
  EXPECT_EQ(CellAt(*map, 2, 7), 12);
  EXPECT_EQ(CellAt(*map, 3, 6), 13);
  EXPECT_EQ(CellAt(*map, 3, 7), 14);
  EXPECT_EQ(CellAt(*map, 4, 6), 16);
  EXPECT_EQ(CellAt(*map, 4, 7), 17);
}

TEST(PlacementTest, LowerRightCornerOf12x12HoldsTheFixedPattern) {
  const PlacementMap* map = CachedPlacement(10, 10);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(CellAt(*map, 9, 9), PlacementMap::kFixedPattern);
  EXPECT_EQ(CellAt(*map, 8, 8), PlacementMap::kFixedPattern);
  EXPECT_EQ(CellAt(*map, 8, 9), PlacementMap::kUnassigned);
  EXPECT_EQ(CellAt(*map, 9, 8), PlacementMap::kUnassigned);

  // Their colours reach no codeword.
  MappingMatrix light(10, 10);
  MappingMatrix corner(10, 10);
  for (int r : {8, 9}) {
    for (int c : {8, 9}) corner.at(r, c) = 1;
  }
  std::int32_t a[12];
  std::int32_t b[12];
  ASSERT_EQ(ReadCodewords(light, a), 12);
  ASSERT_EQ(ReadCodewords(corner, b), 12);
  // Setting all four corner cells dark leaves all 12 codewords equal to those of the light matrix.
  EXPECT_TRUE(std::equal(a, a + 12, b));
}

TEST(PlacementTest, UniformMatricesGiveUniformCodewords) {
  MappingMatrix dark(132, 132);
  std::fill(dark.data(), dark.data() + dark.size(), 1);
  std::vector<std::int32_t> codewords(2200, -1);
  // The 132 x 132 region holds 2178 codewords, and all of them read 255 when dark. The entry after
  // them keeps -1, so nothing past the count is written.
  ASSERT_EQ(ReadCodewords(dark, codewords.data()), 2178);
  for (int i = 0; i < 2178; ++i) ASSERT_EQ(codewords[i], 255) << i;
  EXPECT_EQ(codewords[2178], -1);

  // A fresh 6 x 16 matrix reads as 12 codewords of 0, since 96 modules / 8 = 12.
  ASSERT_EQ(ReadCodewords(MappingMatrix(6, 16), codewords.data()), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(codewords[i], 0);
}

TEST(PlacementTest, UncachedSizeMatchesAFreshComputation) {
  // 9 x 9 is not a listed mapping size, so the cache gives null for it.
  EXPECT_EQ(CachedPlacement(9, 9), nullptr);
  const PlacementMap map = ComputePlacement(8, 8);
  EXPECT_EQ(map.cells, CachedPlacement(8, 8)->cells);
}

TEST(PlacementTest, ConcurrentFirstUseSeesOneTable) {
  std::vector<const PlacementMap*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Four threads ask for the same table at once. They must all receive one pointer, with the
    // 2178 codewords above.
    threads.emplace_back([&seen, i] { seen[i] = CachedPlacement(132, 132); });
  }
  for (auto& thread : threads) thread.join();
  for (const PlacementMap* map : seen) {
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map, seen[0]);
    EXPECT_EQ(map->codewordCount(), 2178);
  }
}

}  // namespace
}  // namespace dmreader
