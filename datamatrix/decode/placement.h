#pragma once

#include <cstdint>
#include <vector>

#include "decode/mapping_matrix.h"

namespace dmreader {

// Where the ECC200 symbol character placement puts every codeword bit in a mapping matrix.
struct PlacementMap {
  // Values the placement gives a cell besides 10 * codeword + bit.
  static constexpr std::int32_t kUnassigned = 0;
  static constexpr std::int32_t kFixedPattern = 1;

  int rows = 0;
  int columns = 0;
  // Per cell, row-major: 10 * n + b for bit b (1 = most significant) of codeword n (from 1),
  // kUnassigned, or kFixedPattern for the two dark cells of the lower-right corner pattern.
  std::vector<std::int32_t> cells;
  // The cell of bit b (0 = most significant) of codeword n (from 0) at index 8 * n + b; the
  // form in which the map is read for every decode.
  std::vector<std::int32_t> bitCells;

  int codewordCount() const { return static_cast<int>(bitCells.size() / 8); }
};

// Runs the placement for a mapping matrix of this size.
PlacementMap ComputePlacement(int rows, int columns);

// The placement of one of the ECC200 mapping-matrix sizes, computed once per process on first
// use and shared read-only by all threads; nullptr for any other size.
const PlacementMap* CachedPlacement(int rows, int columns);

// Reads the codewords, in the order the encoder placed them, out of the mapping matrix into
// `codewords` (which must hold one value per placed codeword). Light modules give 0
// bits; cells outside every codeword are ignored. Returns the number of codewords read.
int ReadCodewords(const MappingMatrix& matrix, std::int32_t* codewords);

}  // namespace dmreader
