#include "sane_test_device.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace wexa::testing {

void useSaneTestDevice() {
  static const std::filesystem::path folder = [] {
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
                                        "br_y 297.0\n";
    setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
    return dir;
  }();
}

}  // namespace wexa::testing
