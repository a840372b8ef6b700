/*
 * Checks an identifier's form against the handed-over court and pool. A first page's reading is
 * accepted only when ReadIdentifier gives a complete page-1 identifier and the zone text, after
 * the same letter substitution, shows court, pool, digits and "1" with nothing else. The reading
 * must also equal the identifier built from those digits.
 */
#include "core/complete_identifier.h"

#include <algorithm>

#include "core/identifier_reading.h"
#include "core/number_dialog.h"
#include "core/text.h"

namespace wexa {

namespace {

std::string WithoutBlanks(std::string_view text) {
  std::string result;
  std::copy_if(text.begin(), text.end(), std::back_inserter(result), [](char c) { return c != ' '; });
  return result;
}

// Blanks, digits, blanks, the page character "1", blanks: the digits, or nothing.
std::optional<std::string> PlainNumberAndFirstPage(std::string_view tail) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    const auto start = at;
    while (at < tail.size() && tail[at] == ' ') ++at;
    return at > start;
  };
  // At least one blank must come before the digits and after them. The digit run may be empty,
  // which the comparison with the reading then rejects.
  if (!skipBlanks()) return std::nullopt;
  const auto numberStart = at;
  while (at < tail.size() && IsDigit(tail[at])) ++at;
  const std::string number(tail.substr(numberStart, at - numberStart));
  if (!skipBlanks() || at >= tail.size() || tail[at] != '1') return std::nullopt;
  ++at;
  skipBlanks();
  if (at != tail.size()) return std::nullopt;
  return number;
}

}  // namespace

bool IsCompleteIdentifier(std::string_view identifier, std::string_view court, std::string_view pool,
                          std::string_view pageCharacters) {
  if (court.empty() || pool.empty()) return false;
  const std::string prefix = std::string(court) + " " + std::string(pool) + " ";
  // For court "AB", pool "1234567" and "AB 1234567 42 1", the prefix is 11 characters and the last
  // two are " 1", so the number checked is "42".
  if (identifier.size() < prefix.size() + 3 || identifier.substr(0, prefix.size()) != prefix) return false;
  const char page = identifier.back();
  if (identifier[identifier.size() - 2] != ' ' || pageCharacters.find(page) == std::string_view::npos) return false;
  const auto number = identifier.substr(prefix.size(), identifier.size() - prefix.size() - 2);
  return !SystemNumberProblem(number);
}

std::optional<std::string> ReadCompleteIdentifier(std::string_view raw, std::string_view court, std::string_view pool,
                                                  const std::function<float()>& confidence) {
  std::optional<float> level;
  // level keeps the confidence the reading asked for, so the substitution below uses that same
  // value. A reading that never asks leaves level empty and is refused.
  const auto read = ReadIdentifier(raw, court, pool, [&] { return *(level = confidence()); });
  if (!read || !level || !IsCompleteIdentifier(*read, court, pool, "1")) return std::nullopt;

  const auto text = SubstituteMisreadLetters(InsertBlankAfterPool(raw, court, pool), *level);
  const auto poolAt = text.find(pool);
  // Only the first occurrence of the pool code counts, and everything before it must be the court
  // once blanks are removed.
  if (poolAt == std::string::npos || WithoutBlanks(text.substr(0, poolAt)) != court) return std::nullopt;
  const auto number = PlainNumberAndFirstPage(std::string_view(text).substr(poolAt + pool.size()));
  if (!number || *read != std::string(court) + " " + std::string(pool) + " " + *number + " 1") return std::nullopt;
  return read;
}

}  // namespace wexa
