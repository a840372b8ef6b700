#include "decode/size_table.h"

namespace dmreader {
namespace {

constexpr BorderCheckKind kWhole = BorderCheckKind::WholeOutline;
constexpr BorderCheckKind kRegions = BorderCheckKind::PerRegion;

// Geometry, codeword counts and block structure of the ECC200 sizes: the 30 of ISO/IEC
// 16022:2006 (Table 7), then the 18 rectangles that ISO/IEC 21471:2020 adds.
constexpr std::array<SymbolSize, kSymbolSizeCount> kSizes = {{
    // rows, columns, region grid, total, data, error, blocks, border check, rectangular extension
    {144, 144, 6, 6, 2178, 1558, 620, 10, kRegions, false},
    {132, 132, 6, 6, 1800, 1304, 496, 8, kRegions, false},
    {120, 120, 6, 6, 1458, 1050, 408, 6, kRegions, false},
    {104, 104, 4, 4, 1152, 816, 336, 6, kRegions, false},
    {96, 96, 4, 4, 968, 696, 272, 4, kRegions, false},
    {88, 88, 4, 4, 800, 576, 224, 4, kRegions, false},
    {80, 80, 4, 4, 648, 456, 192, 4, kRegions, false},
    {72, 72, 4, 4, 512, 368, 144, 4, kRegions, false},
    {64, 64, 4, 4, 392, 280, 112, 2, kRegions, false},
    {52, 52, 2, 2, 288, 204, 84, 2, kRegions, false},
    {48, 48, 2, 2, 242, 174, 68, 1, kRegions, false},
    {44, 44, 2, 2, 200, 144, 56, 1, kRegions, false},
    {40, 40, 2, 2, 162, 114, 48, 1, kRegions, false},
    {36, 36, 2, 2, 128, 86, 42, 1, kRegions, false},
    {32, 32, 2, 2, 98, 62, 36, 1, kRegions, false},
    {26, 26, 1, 1, 72, 44, 28, 1, kWhole, false},
    {24, 24, 1, 1, 60, 36, 24, 1, kWhole, false},
    {22, 22, 1, 1, 50, 30, 20, 1, kWhole, false},
    {20, 20, 1, 1, 40, 22, 18, 1, kWhole, false},
    {18, 18, 1, 1, 32, 18, 14, 1, kWhole, false},
    {16, 16, 1, 1, 24, 12, 12, 1, kWhole, false},
    {14, 14, 1, 1, 18, 8, 10, 1, kWhole, false},
    {12, 12, 1, 1, 12, 5, 7, 1, kWhole, false},
    {10, 10, 1, 1, 8, 3, 5, 1, kWhole, false},
    {8, 18, 1, 1, 12, 5, 7, 1, kWhole, false},
    {8, 32, 1, 2, 21, 10, 11, 1, kWhole, false},
    {12, 26, 1, 1, 30, 16, 14, 1, kWhole, false},
    {12, 36, 1, 2, 40, 22, 18, 1, kWhole, false},
    {16, 36, 1, 2, 56, 32, 24, 1, kWhole, false},
    {16, 48, 1, 2, 77, 49, 28, 1, kWhole, false},
    // The rectangular extension of ISO/IEC 21471:2020 (symbol attributes table): 8 to 26 rows, 36
    // to 144 columns, data regions side by side with vertical alignment patterns between them.
    {8, 48, 1, 2, 33, 18, 15, 1, kWhole, true},
    {8, 64, 1, 4, 42, 24, 18, 1, kWhole, true},
    {8, 80, 1, 4, 54, 32, 22, 1, kWhole, true},
    {8, 96, 1, 4, 66, 38, 28, 1, kWhole, true},
    {8, 120, 1, 6, 81, 49, 32, 1, kWhole, true},
    {8, 144, 1, 6, 99, 63, 36, 1, kWhole, true},
    {12, 64, 1, 4, 70, 43, 27, 1, kWhole, true},
    {12, 88, 1, 4, 100, 64, 36, 1, kWhole, true},
    {16, 64, 1, 4, 98, 62, 36, 1, kWhole, true},
    {20, 36, 1, 2, 72, 44, 28, 1, kWhole, true},
    {20, 44, 1, 2, 90, 56, 34, 1, kWhole, true},
    {20, 64, 1, 4, 126, 84, 42, 1, kWhole, true},
    {22, 48, 1, 2, 110, 72, 38, 1, kWhole, true},
    {24, 48, 1, 2, 121, 80, 41, 1, kWhole, true},
    {24, 64, 1, 4, 154, 108, 46, 1, kWhole, true},
    {26, 40, 1, 2, 108, 70, 38, 1, kWhole, true},
    {26, 48, 1, 2, 132, 90, 42, 1, kWhole, true},
    {26, 64, 1, 4, 168, 118, 50, 1, kWhole, true},
}};

// Every mapping-matrix module except the unused lower-right corner carries one codeword bit, and
// the blocks split the error codewords evenly.
constexpr bool TableIsConsistent() {
  for (const SymbolSize& size : kSizes) {
    if (size.dataCodewords + size.errorCodewords != size.totalCodewords) return false;
    if (size.mappingRows() * size.mappingColumns() / 8 != size.totalCodewords) return false;
    if (size.errorCodewords % size.blocks != 0) return false;
    if (size.rows % size.regionGridRows != 0 || size.columns % size.regionGridColumns != 0) {
      return false;
    }
  }
  return true;
}
static_assert(TableIsConsistent());

}  // namespace

const std::array<SymbolSize, kSymbolSizeCount>& SymbolSizes() { return kSizes; }

const SymbolSize* FindSymbolSize(int rows, int columns) {
  for (const SymbolSize& size : kSizes) {
    if (size.rows == rows && size.columns == columns) return &size;
  }
  return nullptr;
}

}  // namespace dmreader
