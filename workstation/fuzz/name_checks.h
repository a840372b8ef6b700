#pragma once
// What names taken from outside must never be once the workstation has accepted them, checked
// independently of the workstation's own rules. A violation aborts: a finding.

#include <cstdlib>
#include <string_view>

namespace wexa::fuzz {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }
inline bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Part of a file name (a court or pool code): nothing that leaves the folder or that file systems
// refuse. Parts taken from the names of files that exist (withControls) may hold what this file
// system took, but never a separator or NUL.
inline void RequireHarmlessPart(std::string_view part, bool withControls = false) {
  for (const char c : part) {
    if (IsSeparator(c) || c == '\0' || (!withControls && IsControl(c))) std::abort();
  }
}

// A whole file or folder name (the batch name): a harmless part that is not "." or "..".
inline void RequireHarmlessName(std::string_view name) {
  if (name == "." || name == "..") std::abort();
  RequireHarmlessPart(name);
}

}  // namespace wexa::fuzz
