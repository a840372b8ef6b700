/*
 * Helpers shared by the reading tests. ZintSymbol caches zint grids keyed by text and size; Scan
 * creates a scanner, applies ScanSettings, scans, copies every result into plain ReadSymbol values
 * and frees the scanner; CornerError compares reported corners with drawn ones. Because Scan frees
 * the scanner before returning, each ReadSymbol holds its value as its own std::string.
 */
#pragma once

// Runs the reader exactly as a caller does (scanner record, DIB source, ScanBar, accessors) and
// collects what it reported.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "lumobar_dmreader.h"
#include "support/symbol_generator.h"

namespace dmreader::test {

// One reported symbol; corners follow the X1..X4 and Y1..Y4 exports in that order.
struct ReadSymbol {
  std::string value;
  int rows = 0;
  int columns = 0;
  int pass = 0;
  std::array<PointXY, 4> corners{};
};

struct ScanOutcome {
  std::uint32_t status = 0;
  std::vector<ReadSymbol> symbols;
};

// Scan writes every field but searchOptions into the scanner as given, zeros included;
// searchOptions is passed only when nonzero.
struct ScanSettings {
  std::uint32_t searchX = 0;
  std::uint32_t searchY = 0;
  std::uint32_t searchWidth = 0;
  std::uint32_t searchHeight = 0;
  std::uint8_t maximum = 0;
  std::uint8_t passFlags = 0;
  std::uint32_t searchOptions = 0;  // LUMOBARDMREADER_SEARCH_* bits
};

// zint's symbol for this size and text, made once per test program. zint rather than dmtxwrite:
// dmtxwrite interleaves the 144x144 symbol's blocks differently from the standard.
inline const ModuleGrid& ZintSymbol(const std::string& data, int rows, int columns) {
  // The cache lives for the whole test program; the returned references stay valid because
  // std::map never moves its nodes on insertion.
  static std::map<std::tuple<std::string, int, int>, ModuleGrid> cache;
  const auto key = std::make_tuple(data, rows, columns);
  auto found = cache.find(key);
  if (found == cache.end()) {
    // When zint fails, a default ModuleGrid is cached and returned, so the failure is not retried;
    // callers compare rows() with the size they asked for.
    found = cache.emplace(key, GenerateWithZint(data, rows, columns).value_or(ModuleGrid{})).first;
  }
  return found->second;
}

inline ScanOutcome Scan(const std::vector<std::uint8_t>& dib, const ScanSettings& settings = {}) {
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  scanner->searchX = settings.searchX;
  scanner->searchY = settings.searchY;
  scanner->searchWidth = settings.searchWidth;
  scanner->searchHeight = settings.searchHeight;
  scanner->maximum = settings.maximum;
  scanner->passFlags = settings.passFlags;
  // Zero skips the call and leaves whatever NewBarScanner set.
  if (settings.searchOptions != 0) LUMOBARDMREADER_SetSearchOptions(scanner, settings.searchOptions);
  ScanOutcome outcome;
  outcome.status = LUMOBARDMREADER_ScanBar(scanner);
  const int count = LUMOBARDMREADER_GetBarcodeCount(scanner);
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner, i);
    ReadSymbol symbol;
    symbol.value = LUMOBARDMREADER_GetBarcodeValue(result);
    symbol.rows = static_cast<int>(LUMOBARDMREADER_GetBarcodeRows(result));
    symbol.columns = static_cast<int>(LUMOBARDMREADER_GetBarcodeColumns(result));
    symbol.pass = result->pass;
    symbol.corners = {PointXY{double(LUMOBARDMREADER_GetBarcodeX1(result)), double(LUMOBARDMREADER_GetBarcodeY1(result))},
                      PointXY{double(LUMOBARDMREADER_GetBarcodeX2(result)), double(LUMOBARDMREADER_GetBarcodeY2(result))},
                      PointXY{double(LUMOBARDMREADER_GetBarcodeX3(result)), double(LUMOBARDMREADER_GetBarcodeY3(result))},
                      PointXY{double(LUMOBARDMREADER_GetBarcodeX4(result)), double(LUMOBARDMREADER_GetBarcodeY4(result))}};
    outcome.symbols.push_back(symbol);
  }
  // Freed only after every result has been copied out of its records.
  LUMOBARDMREADER_FreeBarScanner(scanner);
  return outcome;
}

// Largest distance between reported and real corners, corner by corner.
inline double CornerError(const std::array<PointXY, 4>& found, const std::array<PointXY, 4>& real) {
  // Example: one corner off by (3, 4) and the others closer gives 5.
  double worst = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const double dx = found[k].x - real[k].x;
    const double dy = found[k].y - real[k].y;
    worst = std::max(worst, std::sqrt(dx * dx + dy * dy));
  }
  return worst;
}

}  // namespace dmreader::test
