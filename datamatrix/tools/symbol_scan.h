#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dmread {

// What the caller may set in the scanner record before a scan.
struct ScanSettings {
  std::uint32_t searchX = 0;
  std::uint32_t searchY = 0;
  std::uint32_t searchWidth = 0;   // 0 = to the last column
  std::uint32_t searchHeight = 0;  // 0 = to the last row
  std::uint8_t maximum = 20;       // 0 = the library's default of 20
  std::uint8_t passFlags = 3;      // bit 0 picture as given, bit 1 inverted; 0 or > 3 = both
  bool thorough = false;           // the library's thorough search after the passes
};

struct Corner {
  int x = 0;
  int y = 0;
};

// The Structured Append header of a symbol of a sequence.
struct AppendPart {
  unsigned position = 0;  // 1..16
  unsigned total = 0;     // 2..16
  unsigned fileId = 0;    // the file identification, 0..64515
};

struct FoundSymbol {
  std::string text;  // the decoded bytes as the library returns them, 0 bytes included
  unsigned rows = 0;
  unsigned columns = 0;
  std::array<Corner, 4> corners{};
  unsigned pass = 0;  // 1, 2 the passes; 3, 4 the thorough search (as given, inverted)
  std::uint32_t flags = 0;         // the library's LUMOBARDMREADER_FLAG_* bits
  bool gs1 = false;                // FNC1 in the first position
  bool aim = false;                // FNC1 in the second position
  bool readerProgramming = false;
  bool mirrored = false;           // read as its mirror image
  std::string identifier;          // the symbology identifier, "]d1" to "]d6"
  std::optional<std::uint32_t> eci;  // the first ECI designator
  std::optional<AppendPart> append;
};

struct ScanOutcome {
  std::uint32_t status = 0;  // the library's status code; 0 also when nothing was found
  double elapsed = 0;        // seconds, as the library measured the scan
  std::vector<FoundSymbol> symbols;
};

// Runs one scan of a packed DIB through the library's exports. Scans are serialised across
// threads: the library keeps part of its decoding state process-wide and forbids two scans at once.
ScanOutcome ScanDib(const std::vector<std::uint8_t>& dib, const ScanSettings& settings);

// The library's version number, as it reports it.
int LibraryVersion();

}  // namespace dmread
