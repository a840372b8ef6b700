#pragma once
// Text rules shared by the workflow: positions count from 1, taking characters from a start before 1
// starts at 1, a count past the end stops at the end, a start past the end gives the empty text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wexa {

// count characters of text from the 1-based position start.
std::string CopyText(std::string_view text, long start, long count);
// All characters of text from the 1-based position start on.
std::string CopyTextFrom(std::string_view text, long start);
// The 1-based position of the first occurrence of part in text, 0 when absent; an empty part never
// occurs. Letter case counts.
std::size_t FindText(std::string_view part, std::string_view text);
bool ContainsText(std::string_view text, std::string_view part);

bool IsDigit(char c);
std::string UpperCase(std::string_view text);
// Equal apart from the letter case of A-Z.
bool SameText(std::string_view a, std::string_view b);

// The value of a decimal integer text (optional sign, digits, nothing else), or nothing.
std::optional<int> ToInteger(std::string_view text);

}  // namespace wexa
