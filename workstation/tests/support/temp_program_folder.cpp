/*
 * Creates a uniquely named folder under the system temporary folder for a test's program files,
 * and removes it with all its contents on destruction. Write and Read work on files named relative
 * to it.
 */
#include "support/temp_program_folder.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace wexa::testing {

TempProgramFolder::TempProgramFolder() {
  // Shared by every object in the process; together with the process id and a random number it
  // makes each name distinct.
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("wexa-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                             std::to_string(random() % 1000000));
    // create_directory returns false when the name exists, and the next attempt draws a new
    // counter and random number; 100 failures raise.
    if (std::filesystem::create_directory(candidate)) {
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary program folder");
}

TempProgramFolder::~TempProgramFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempProgramFolder::Write(const std::filesystem::path& relative, const std::string& bytes) const {
  const auto target = path_ / relative;
  // Creates missing intermediate folders, so Write("scan/a.pdf") works in a fresh folder.
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

std::string TempProgramFolder::Read(const std::filesystem::path& relative) const {
  // A missing file yields an empty string rather than raising.
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempProgramFolder::Exists(const std::filesystem::path& relative) const {
  return std::filesystem::exists(path_ / relative);
}

}  // namespace wexa::testing
