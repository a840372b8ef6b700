#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "symbol_scan.h"

namespace dmread {

struct CommandLine {
  std::vector<std::string> files;  // "-" is standard input
  ScanSettings scan;
  unsigned jobs = 1;
  bool json = false;
  bool help = false;
  bool version = false;
};

// A command line that cannot be followed; what() says why, for the error stream.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints.
std::string HelpText();

}  // namespace dmread
