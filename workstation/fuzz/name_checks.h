#pragma once
// What every name taken from outside must never be once the workstation has accepted it, checked
// independently of the workstation's own rules.

#include <cstdlib>
#include <string_view>

namespace wexa::fuzz {

// Aborts (a finding) when name could leave its folder or hide a character a file system refuses.
inline void RequireHarmlessName(std::string_view name) {
  if (name == "." || name == "..") std::abort();
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) std::abort();
  }
}

}  // namespace wexa::fuzz
