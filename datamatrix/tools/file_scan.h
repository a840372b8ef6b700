#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_report.h"
#include "symbol_scan.h"

namespace dmread {

// One input named on the command line: a file path, or bytes already read from standard input.
struct InputFile {
  std::string name;
  bool fromStdin = false;
  std::vector<std::uint8_t> stdinBytes;
  std::string stdinError;  // set when standard input could not be read (or was already used)
};

// Reads the file, decodes every picture in it and scans each one. Never throws: a failure is
// reported in the returned list (a single entry with page 0 when no picture could be read).
std::vector<PictureReport> ScanFile(const InputFile& input, const ScanSettings& settings);

// Reads all of standard input; the error text is set when it cannot be read.
std::vector<std::uint8_t> ReadStandardInput(std::string& error);

}  // namespace dmread
