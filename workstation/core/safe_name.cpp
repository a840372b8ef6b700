/*
 * Checks outside names character by character, then as whole names, and answers the first problem
 * found as a text for the operator.
 */
#include "core/safe_name.h"

#include <array>

#include "core/text.h"

namespace wexa {

namespace {

std::optional<std::string> CharacterProblem(std::string_view text) {
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass this test, so non-ASCII letters are kept.
    if (code < 0x20 || code == 0x7f) return "it holds a control character";
    if (c == '/' || c == '\\') return "it holds a path separator";
    if (c == ':') return "it holds a colon";
    if (std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
      return std::string("it holds the character ") + c;
    }
  }
  // ".." is refused anywhere in the text, also inside "a..b", which covers the name ".." as well.
  if (text.find("..") != std::string_view::npos) return "it holds \"..\"";
  return std::nullopt;
}

// Device names that Windows reserves in every folder, also with an extension ("NUL.txt").
bool IsReservedDeviceName(std::string_view text) {
  // The stem ends at the first dot: "com1.txt" gives "COM1" and is refused, while "COM10" and
  // "COM0" are not.
  const auto stem = UpperCase(text.substr(0, text.find('.')));
  static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  for (const auto name : plain) {
    if (stem == name) return true;
  }
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
         stem[3] <= '9';
}

}  // namespace

std::optional<std::string> FileNameProblem(std::string_view text) {
  if (text.empty()) return "it is empty";
  if (auto problem = CharacterProblem(text)) return problem;
  if (text == ".") return "it names the folder itself";
  if (text.back() == '.' || text.back() == ' ') return "it ends in a dot or a blank";
  if (IsReservedDeviceName(text)) return "it is a device name reserved by Windows";
  // The length counts the bytes of the text.
  if (text.size() > 255) return "it is longer than 255 characters";
  return std::nullopt;
}

std::optional<std::string> NamePartProblem(std::string_view text) { return CharacterProblem(text); }

}  // namespace wexa
