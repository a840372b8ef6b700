#pragma once
// Turns the text recognised in a first page's zone into the page identifier: court code, blank,
// pool code, blank, system number, blank, page character. The court and pool parts are always the
// captions (court K, pool P), never the recognised characters; recognition misreads letters, drops
// or adds blanks and adds stray characters, and the steps below undo what is known to occur.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wexa {

// Appends raw text character by character and, whenever the text so far is exactly
// court + blank + pool, one blank more: the number is often recognised run into the pool code.
std::string InsertBlankAfterPool(std::string_view raw, std::string_view court, std::string_view pool);

// Letters that recognition gives for digits: n->D, o/O->0, e->6, a->8, and s->3 above confidence 85,
// s->8 below it (s stays at exactly 85).
std::string SubstituteMisreadLetters(std::string_view text, float confidence);

// Fixes the layout: characters 1-2, a blank, the seven characters from position 4, a blank, then
// everything from position 11 with its blanks removed, split before its last character.
std::string FiltOCR(std::string_view s);

// Finds system number and page character behind the court and pool codes. Nothing when the text runs
// out while the pool code is being rebuilt from it.
std::optional<std::string> FilterOCR(std::string_view s, std::string_view court, std::string_view pool);

// The whole reading of a recognised zone text. confidence is asked only when the pool code occurs in
// the text. Nothing: the page has no identifier.
std::optional<std::string> ReadIdentifier(std::string_view raw, std::string_view court, std::string_view pool,
                                          const std::function<float()>& confidence);

}  // namespace wexa
