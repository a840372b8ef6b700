#pragma once
// The identifiers the workstation files pages under and uploads. A form filed under another juror's
// number sends the court to the wrong record, while an unread page costs the operator one "Assign
// Number"; so a first page is named only from a reading that holds every part of its identifier
// plainly, and every doubt gives the page an error name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wexa {

// court, blank, pool, blank, a system number the number dialogs accept (1 to 5 digits, not 0, no leading zero),
// blank, one of pageCharacters. Court and pool must be the codes handed over, neither empty.
bool IsCompleteIdentifier(std::string_view identifier, std::string_view court, std::string_view pool,
                          std::string_view pageCharacters = "12");

// The identifier of a first page, read from its zone text by ReadIdentifier, but only when
// - the result is a complete identifier with page "1", and
// - the text holds it plainly: after the misread-letter substitution, the court code (blanks aside)
//   before the first pool code, then blanks, the number's digits, blanks, "1" and nothing else.
// Nothing otherwise: digits dropped, letters left, blanks inside the number, a missing or second
// page character all leave the page unread.
std::optional<std::string> ReadCompleteIdentifier(std::string_view raw, std::string_view court, std::string_view pool,
                                                  const std::function<float()>& confidence);

}  // namespace wexa
