#pragma once
// The page list `pageList`: one entry per stored page, a blank followed by the page identifier.

#include <string>
#include <string_view>

#include "core/text_list.h"

namespace wexa {

class PageList : public TextList {
 public:
  // The entry's text for an identifier: one blank, then the identifier.
  static std::string EntryFor(std::string_view identifier) {
    // Built by appending: gcc 12 at -O3 warns falsely (-Wrestrict) on " " + std::string.
    std::string entry(1, ' ');
    entry.append(identifier);
    return entry;
  }
  // The identifier of an entry is its text from the second character on, whatever the first is.
  std::string IdentifierAt(std::size_t index) const { return At(index).empty() ? std::string() : At(index).substr(1); }
  // Adds the entry for identifier unless the list already holds it (letter case ignored).
  bool AddIdentifier(std::string_view identifier) {
    auto entry = EntryFor(identifier);
    if (Contains(entry)) return false;
    Append(std::move(entry));
    return true;
  }
};

}  // namespace wexa
