#pragma once
// What names taken from outside must never be once the workstation has accepted them, checked
// independently of the workstation's own rules. A violation aborts: a finding.

#include <cstdlib>
#include <string_view>

namespace wexa::fuzz {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }
inline bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Part of a file name (a court or pool code): nothing that leaves the folder or that file systems
// refuse.
inline void RequireHarmlessPart(std::string_view part) {
  for (const char c : part) {
    if (IsSeparator(c) || IsControl(c)) std::abort();
  }
}

// Part of a file name taken from the name of a file that exists: whatever this file system took,
// but never its separator or NUL.
inline void RequireNamePartOfThisSystem(std::string_view part) {
  for (const char c : part) {
    if (c == '/' || c == '\0') std::abort();
  }
}

// A whole file or folder name (the batch name): a harmless part that is not "." or "..".
inline void RequireHarmlessName(std::string_view name) {
  if (name == "." || name == "..") std::abort();
  RequireHarmlessPart(name);
}

}  // namespace wexa::fuzz
