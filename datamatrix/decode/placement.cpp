#include "decode/placement.h"

#include <array>
#include <utility>

#include "decode/size_table.h"

namespace dmreader {
namespace {

// Bits 1..8 of the four corner shapes as (row, column); negative values count from the last row
// or column (-1 is the last).
using CornerShape = std::array<std::pair<int, int>, 8>;
constexpr CornerShape kCorner1 = {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}};
constexpr CornerShape kCorner2 = {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}}};
constexpr CornerShape kCorner3 = {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}};
constexpr CornerShape kCorner4 = {{{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}};

// The symbol character placement of ISO/IEC 16022 Annex F (and ISO/IEC 21471 for the rectangular
// extension): codewords run in diagonal sweeps of
// "utah" shapes, with four special shapes at the corners that the sweeps cannot fill.
class PlacementBuilder {
 public:
  PlacementBuilder(int rows, int columns) : rows_(rows), columns_(columns) {
    map_.rows = rows;
    map_.columns = columns;
    map_.cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns),
                      PlacementMap::kUnassigned);
  }

  PlacementMap Build() {
    int codeword = 1;
    int row = 4;
    int column = 0;
    do {
      if (row == rows_ && column == 0) Corner(kCorner1, codeword++);
      if (row == rows_ - 2 && column == 0 && columns_ % 4 != 0) Corner(kCorner2, codeword++);
      if (row == rows_ - 2 && column == 0 && columns_ % 8 == 4) Corner(kCorner3, codeword++);
      if (row == rows_ + 4 && column == 2 && columns_ % 8 == 0) Corner(kCorner4, codeword++);
      do {  // up and to the right
        if (row < rows_ && column >= 0 && Cell(row, column) == PlacementMap::kUnassigned) {
          Utah(row, column, codeword++);
        }
        row -= 2;
        column += 2;
      } while (row >= 0 && column < columns_);
      row += 1;
      column += 3;
      do {  // down and to the left
        if (row >= 0 && column < columns_ && Cell(row, column) == PlacementMap::kUnassigned) {
          Utah(row, column, codeword++);
        }
        row += 2;
        column -= 2;
      } while (row < rows_ && column >= 0);
      row += 3;
      column += 1;
    } while (row < rows_ || column < columns_);

    // Sizes whose cells do not divide into whole codewords get a fixed pattern here.
    if (Cell(rows_ - 1, columns_ - 1) == PlacementMap::kUnassigned) {
      Cell(rows_ - 1, columns_ - 1) = PlacementMap::kFixedPattern;
      Cell(rows_ - 2, columns_ - 2) = PlacementMap::kFixedPattern;
    }

    const int codewords = codeword - 1;
    map_.bitCells.assign(static_cast<std::size_t>(codewords) * 8, 0);
    for (std::size_t cell = 0; cell < map_.cells.size(); ++cell) {
      const std::int32_t value = map_.cells[cell];
      if (value == PlacementMap::kUnassigned || value == PlacementMap::kFixedPattern) continue;
      map_.bitCells[static_cast<std::size_t>((value / 10 - 1) * 8 + value % 10 - 1)] =
          static_cast<std::int32_t>(cell);
    }
    return std::move(map_);
  }

 private:
  std::int32_t& Cell(int row, int column) {
    return map_.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                      static_cast<std::size_t>(column)];
  }

  // Positions beyond an edge wrap around to the opposite edge, shifted as the standard's module
  // rule prescribes.
  void Module(int row, int column, int codeword, int bit) {
    if (row < 0) {
      row += rows_;
      column += 4 - ((rows_ + 4) % 8);
    }
    if (column < 0) {
      column += columns_;
      row += 4 - ((columns_ + 4) % 8);
    }
    // Only the rectangular extension's 26x40 and 26x48 (mapping matrices 24x36 and 24x44) wrap
    // past the last row here; ISO/IEC 21471:2020 (Annex E) continues from the first row.
    if (row >= rows_) row -= rows_;
    Cell(row, column) = 10 * codeword + bit;
  }

  void Utah(int row, int column, int codeword) {
    Module(row - 2, column - 2, codeword, 1);
    Module(row - 2, column - 1, codeword, 2);
    Module(row - 1, column - 2, codeword, 3);
    Module(row - 1, column - 1, codeword, 4);
    Module(row - 1, column, codeword, 5);
    Module(row, column - 2, codeword, 6);
    Module(row, column - 1, codeword, 7);
    Module(row, column, codeword, 8);
  }

  // Places the eight bits of a corner shape; a negative position counts from the far edge.
  void Corner(const CornerShape& shape, int codeword) {
    for (int bit = 0; bit < 8; ++bit) {
      const auto [row, column] = shape[static_cast<std::size_t>(bit)];
      Module(row < 0 ? rows_ + row : row, column < 0 ? columns_ + column : column, codeword,
             bit + 1);
    }
  }

  int rows_;
  int columns_;
  PlacementMap map_;
};

// Built on first use; the initialisation of a function-local static is thread-safe.
const std::array<PlacementMap, kSymbolSizeCount>& AllPlacements() {
  static const std::array<PlacementMap, kSymbolSizeCount> placements = [] {
    std::array<PlacementMap, kSymbolSizeCount> built;
    for (std::size_t i = 0; i < kSymbolSizeCount; ++i) {
      const SymbolSize& size = SymbolSizes()[i];
      built[i] = ComputePlacement(size.mappingRows(), size.mappingColumns());
    }
    return built;
  }();
  return placements;
}

}  // namespace

PlacementMap ComputePlacement(int rows, int columns) {
  if (rows < 6 || columns < 6) return PlacementMap{rows, columns, {}, {}};
  return PlacementBuilder(rows, columns).Build();
}

const PlacementMap* CachedPlacement(int rows, int columns) {
  for (const PlacementMap& map : AllPlacements()) {
    if (map.rows == rows && map.columns == columns) return &map;
  }
  return nullptr;
}

int ReadCodewords(const MappingMatrix& matrix, std::int32_t* codewords) {
  PlacementMap uncached;
  const PlacementMap* map = CachedPlacement(matrix.rows(), matrix.columns());
  if (map == nullptr) {
    uncached = ComputePlacement(matrix.rows(), matrix.columns());
    map = &uncached;
  }
  const int count = map->codewordCount();
  const std::uint8_t* modules = matrix.data();
  const std::int32_t* bitCell = map->bitCells.data();
  for (int n = 0; n < count; ++n) {
    std::int32_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value << 1) | (modules[*bitCell++] != 0 ? 1 : 0);
    }
    codewords[n] = value;
  }
  return count;
}

}  // namespace dmreader
