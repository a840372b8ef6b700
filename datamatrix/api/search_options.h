#pragma once

#include <cstdint>

#include "lumobar_dmreader.h"

namespace dmreader {

// Search options of each scanner record, kept beside the records (whose layout is fixed, and
// which a caller may allocate at only 40 bytes) and keyed by the record's address. A record
// without an entry has options 0. Safe to use from several threads.
std::uint32_t SearchOptionsOf(const BarScanner* scanner);
void SetSearchOptionsOf(const BarScanner* scanner, std::uint32_t options);
// Drops the record's entry: when it is initialised or freed, so that a later record at the same
// address starts with options 0.
void ForgetSearchOptions(const BarScanner* scanner);

}  // namespace dmreader
