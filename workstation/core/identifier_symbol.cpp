/*
 * Decides the name of a first page from the texts of DataMatrix symbols found on it and from the
 * identifier read in its zone. A symbol's text counts only when IsCompleteIdentifier accepts it
 * with page "1". The corner geometry tells whether a symbol stands upside down, and symbol texts
 * are escaped for log lines and captions.
 */
#include "core/identifier_symbol.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/complete_identifier.h"

namespace wexa {

std::optional<std::string> SymbolIdentifier(const FoundSymbol& symbol, std::string_view court, std::string_view pool) {
  if (!IsCompleteIdentifier(symbol.text, court, pool, "1")) return std::nullopt;
  return symbol.text;
}

bool SymbolUpsideDown(const FoundSymbol& symbol) {
  const auto& top = symbol.corners[0];
  const auto& corner = symbol.corners[3];
  // Worked example: corner 1 at (100, 300) and corner 4 at (105, 100) give dx -5 and dy 200, so
  // the sheet is upside down; dx 200 and dy 5 is a quarter turn and gives false.
  const int dx = top.x - corner.x;
  const int dy = top.y - corner.y;
  // Upright, corner 1 lies above corner 4; a quarter turn puts the edge across the page and is no
  // upside-down sheet.
  return dy > 0 && std::abs(dy) > std::abs(dx);
}

FirstPageNaming DecideFirstPageName(const std::vector<std::string>& symbolIdentifiers,
                                    const std::optional<std::string>& zoneIdentifier) {
  // Sorting and then unique collapse repeats, so {"A", "A"} becomes {"A"} and counts as one
  // identifier.
  std::vector<std::string> distinct = symbolIdentifiers;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

  if (distinct.size() > 1) {
    std::string list;
    // The list comes out in sorted order, for example "X", "Y".
    for (const auto& identifier : distinct) list += (list.empty() ? "\"" : ", \"") + identifier + "\"";
    return {std::nullopt, false, "different symbol identifiers: " + list};
  }
  if (distinct.size() == 1) {
    const auto& symbol = distinct.front();
    if (!zoneIdentifier) return {symbol, true, "read by its symbol; zone unread"};
    if (*zoneIdentifier == symbol) return {symbol, true, "symbol and zone agree"};
    return {std::nullopt, false, "symbol \"" + symbol + "\" and zone \"" + *zoneIdentifier + "\" differ"};
  }
  // Only the zone read it, so bySymbol stays false.
  if (zoneIdentifier) return {zoneIdentifier, false, "read"};
  return {std::nullopt, false, "no complete identifier"};
}

std::string PrintableSymbolText(std::string_view text) {
  std::string printable;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes 0x20 to 0x7E are kept as they are. Byte 0x1D becomes the four characters \x1D, which
    // fit the 8-byte buffer with its NUL.
    if (byte >= 0x20 && byte < 0x7f) {
      printable += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      printable += escaped;
    }
  }
  return printable;
}

}  // namespace wexa
