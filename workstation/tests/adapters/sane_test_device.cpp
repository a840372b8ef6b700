/*
 * Writes a private SANE configuration folder once per process and points SANE_CONFIG_DIR at it.
 * The function-local statics make the first call's extra lines the only ones used. Later calls
 * compare their lines with that choice, and a mismatch returns false.
 */
#include "sane_test_device.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace wexa::testing {

bool UseSaneTestDevice(const std::string& extraLines) {
  // Fixed by the first call; every later call is compared with it.
  static const std::string chosen = extraLines;
  static const std::filesystem::path folder = [] {
    // mkdtemp replaces the six X's in place with a unique name.
    char pattern[] = "/tmp/wexa-sane-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot create the SANE configuration folder");
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / "dll.conf") << "test\n";
    std::ofstream(dir / "test.conf") << "number_of_devices 2\n"
                                        "mode Gray\n"
                                        "depth 8\n"
                                        "test-picture \"Grid\"\n"
                                        "geometry_min 0.0\n"
                                        "geometry_max 300.0\n"
                                        "geometry_quant 1.0\n"
                                        "tl_x 0.0\n"
                                        "tl_y 0.0\n"
                                        "br_x 210.0\n"
                                        "br_y 297.0\n"
                                     << chosen;
    // Must be set before SANE first reads its configuration.
    setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
    // Removed when the process ends, through a copy that outlives every static.
    static const std::filesystem::path* const removeAtExit = new std::filesystem::path(dir);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*removeAtExit, ignored);
    });
    return dir;
  }();
  // The folder is needed only for its one-time setup.
  static_cast<void>(folder);
  return chosen == extraLines;
}

}  // namespace wexa::testing
