#pragma once

#include <array>
#include <cstddef>

namespace dmreader {

// How a size check applies the border test: to the symbol outline as one region, or to every
// data region on its own (the large squares, whose alignment patterns split the outline).
enum class BorderCheckKind { WholeOutline, PerRegion };

// One ECC200 symbol size with the numbers the checks and decoders need.
struct SymbolSize {
  int rows;             // symbol height in modules, finder and timing included
  int columns;          // symbol width in modules
  int regionGridRows;   // data regions stacked vertically (the sampler layout)
  int regionGridColumns;  // data regions side by side
  int totalCodewords;
  int dataCodewords;
  int errorCodewords;   // over all blocks
  int blocks;           // interleaved Reed-Solomon blocks
  BorderCheckKind borderCheck;
  bool rectangularExtension;  // one of the rectangles ISO/IEC 21471 adds (DMRE)

  // A data region with its own finder and timing border, in modules.
  constexpr int regionRows() const { return rows / regionGridRows; }
  constexpr int regionColumns() const { return columns / regionGridColumns; }
  // The data modules of the whole symbol.
  constexpr int mappingRows() const { return regionGridRows * (regionRows() - 2); }
  constexpr int mappingColumns() const { return regionGridColumns * (regionColumns() - 2); }
  constexpr int errorCodewordsPerBlock() const { return errorCodewords / blocks; }
  constexpr bool isSquare() const { return rows == columns; }
};

// The 30 sizes of ISO/IEC 16022 and the 18 rectangles of ISO/IEC 21471.
inline constexpr std::size_t kSymbolSizeCount = 48;

// The sizes in the order they are tried: squares from largest to smallest, then rectangles from
// smallest to largest, then the rectangular extension (after every size read before it, so that
// no symbol of the older sizes reads differently). A larger square is tried first because a smaller size's border test can
// pass on part of a larger symbol.
const std::array<SymbolSize, kSymbolSizeCount>& SymbolSizes();

// The size with these module counts, or nullptr when ECC200 has no such size.
const SymbolSize* FindSymbolSize(int rows, int columns);

}  // namespace dmreader
