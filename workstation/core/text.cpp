/*
 * Implements the 1-based text rules: copying clamps the start to 1 and the count to the characters
 * left, finding maps a 0-based index to a 1-based position with 0 for absent, and the case-blind
 * compares fold only ASCII a to z.
 */
#include "core/text.h"

#include <algorithm>
#include <charconv>

namespace wexa {

std::string CopyText(std::string_view text, long start, long count) {
  if (start < 1) {
    // A start before 1 starts at 1; the count is not shortened by the difference.
    start = 1;
  }
  const auto length = static_cast<long>(text.size());
  if (count <= 0 || start > length) return {};
  // For text "ABCDE", start 4 and count 10: available is 5 - 4 + 1 = 2, so the copy is "DE".
  const long available = length - start + 1;
  return std::string(text.substr(static_cast<std::size_t>(start - 1),
                                 static_cast<std::size_t>(std::min(count, available))));
}

std::string CopyTextFrom(std::string_view text, long start) {
  // A count of length + 1 is more than any start can leave, so nothing is cut off.
  return CopyText(text, start, static_cast<long>(text.size()) + 1);
}

std::size_t FindText(std::string_view part, std::string_view text) {
  if (part.empty()) return 0;
  const auto at = text.find(part);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool ContainsText(std::string_view text, std::string_view part) { return FindText(part, text) != 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

static char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), UpperAscii);
  return result;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::optional<int> ToInteger(std::string_view text) {
  // from_chars takes no leading '+', so one is dropped here; a second one, as in "++5", is
  // refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Trailing characters ("12a") or a value beyond int's range give nothing.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace wexa
