#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "symbol_scan.h"

namespace dmread {

// The outcome for one picture of one input file, or for a file that yielded no picture at all.
struct PictureReport {
  std::string file;     // as named on the command line ("<stdin>" for -)
  int page = 0;         // 1-based; 0 when the file could not be read
  int pageCount = 0;    // pages in the file; the page is shown only when there are several
  std::string error;    // why the file or this picture failed; empty on success
  ScanOutcome outcome;  // valid when error is empty

  bool failed() const { return !error.empty(); }
};

// Bytes as printable ASCII: backslash and double quote escaped, every other byte outside
// 0x20..0x7E as \xHH, so that the printed text shows exactly the decoded bytes.
std::string EscapeBytes(std::string_view bytes);

// A JSON string literal; each byte becomes the code point of the same value (Latin-1), so a
// script recovers the exact bytes with .encode("latin-1").
std::string JsonString(std::string_view bytes);

// One line per symbol, "no symbol found" when there is none. Errors are not printed here.
std::string FormatText(const PictureReport& report);

// One JSON object on one line.
std::string FormatJson(const PictureReport& report);

// The message for the error stream, naming the file (and page) and the reason.
std::string FormatError(const PictureReport& report);

}  // namespace dmread
