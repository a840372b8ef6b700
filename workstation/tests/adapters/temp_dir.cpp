/*
 * Runs a shell command through popen and returns everything it wrote to stdout, read in 4096-byte
 * chunks until fread returns 0.
 */
#include "temp_dir.h"

#include <cstdio>
#include <memory>
#include <string>

namespace wexa::testing {

std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

}  // namespace wexa::testing
