#pragma once
// Naming a first page when its form may also carry the identifier as a DataMatrix symbol. A symbol
// with error correction is more certain than any OCR, but a symbol printed for another form or pool
// must never name a page: only a symbol whose text is a complete identifier of this batch counts,
// and where the symbol and the zone disagree, the operator decides.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/symbol_search.h"

namespace wexa {

// The symbol's text when it is a complete identifier of this batch (court and pool as handed over,
// a number the number dialogs accept, page "1"): exactly the text, nothing added or dropped.
std::optional<std::string> SymbolIdentifier(const FoundSymbol& symbol, std::string_view court, std::string_view pool);

// True when the symbol stands turned by about 180 degrees on the page: its solid left edge (from
// corner 4 to corner 1) points down the page instead of up.
bool SymbolUpsideDown(const FoundSymbol& symbol);

// How a first page is named from its symbol identifiers and its zone's identifier.
struct FirstPageNaming {
  std::optional<std::string> name;  // nothing: the page gets the next error name
  bool bySymbol = false;            // a symbol identifier gave (or confirmed) the name
  std::string verdict;              // for the activity log and the tests
};

// The decision, one row each:
// - symbol identifier and zone identifier agree: that name;
// - symbol identifier only (zone unread or in doubt): the symbol's name;
// - zone identifier only (no symbol identifier): the zone's name;
// - both, and they differ: no name (the operator decides);
// - two different symbol identifiers on one page: no name.
// The same identifier in several symbols counts once.
FirstPageNaming DecideFirstPageName(const std::vector<std::string>& symbolIdentifiers,
                                    const std::optional<std::string>& zoneIdentifier);

// A symbol's text for a log line or a caption: printable ASCII kept, every other byte as \xHH.
std::string PrintableSymbolText(std::string_view text);

}  // namespace wexa
