#pragma once

// DataMatrix symbols made at test time by independent encoders installed on the machine
// (dmtxwrite of dmtx-utils, zint), read back as module grids, and rendered into pictures at a
// chosen scale and rotation with the corner positions a locator would report. Generated symbols
// are cached for the life of the test program, so each distinct request runs an encoder once.
//
// When DM_SYMBOL_CACHE names a folder, the symbols also go there (see symbol_cache.h): written
// where the encoders run, read where they cannot, so that the Windows build of the tests, run
// under wine, checks the very symbols the Linux build generated.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/dib_builder.h"

// Test programs tell the cache which test is asking; other users of the generator (benchmarks)
// neither link nor need the test framework.
#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
#define DM_SYMBOL_GENERATOR_KNOWS_TESTS 1
#endif

namespace dmreader::test {

// A symbol's modules, finder and timing patterns included, top row first; true is dark.
class ModuleGrid {
 public:
  ModuleGrid() = default;
  ModuleGrid(int rows, int columns)
      : rows_(rows), columns_(columns), dark_(static_cast<std::size_t>(rows * columns), 0) {}

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool IsDark(int row, int column) const { return dark_[Index(row, column)] != 0; }
  void SetDark(int row, int column, bool dark) { dark_[Index(row, column)] = dark ? 1 : 0; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row * columns_ + column);
  }

  int rows_ = 0;
  int columns_ = 0;
  std::vector<std::uint8_t> dark_;
};

// The data modules only: each of the gridRows x gridColumns data regions loses its finder and
// timing border, and the regions are joined in place. Row-major, 1 dark, 0 light.
std::vector<std::uint8_t> StripRegionBorders(const ModuleGrid& grid, int gridRows, int gridColumns);

// Encodations that dmtxwrite can be told to use throughout.
enum class Encodation { kAscii, kC40, kText, kX12, kEdifact, kBase256 };
const char* EncodationName(Encodation encodation);

struct DmtxwriteSymbol {
  ModuleGrid grid;
  // The codewords as the encoder lists them: data codewords, then error codewords.
  std::vector<int> codewords;
};

// Whether `program`'s symbols can be had in the test named `testName`: the encoder runs here, or,
// where it cannot (Windows, under wine), the symbol cache holds every symbol this test asked for
// when it ran with the encoder. Where the encoder runs, this also starts the test's request list.
bool EncoderAvailable(const char* program, const std::string& testName);

// "Suite.Test" of the running test; empty outside a test.
inline std::string RunningTestName() {
#if defined(DM_SYMBOL_GENERATOR_KNOWS_TESTS)
  if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    return std::string(info->test_suite_name()) + "." + info->name();
  }
#endif
  return {};
}

// Called at the start of a test that needs the encoder; false makes the test skip.
inline bool DmtxwriteAvailable() { return EncoderAvailable("dmtxwrite", RunningTestName()); }
inline bool ZintAvailable() { return EncoderAvailable("zint", RunningTestName()); }

// A symbol of exactly rows x columns modules holding `data` in the given encodation, or nothing
// when the encoder refuses (data too long for the size, characters the encodation lacks).
std::optional<DmtxwriteSymbol> GenerateWithDmtxwrite(const std::string& data, int rows, int columns,
                                                     Encodation encodation);

// A symbol of exactly rows x columns modules holding the bytes of `data`, encoded by zint's own
// choice of encodations; nothing when zint refuses.
std::optional<ModuleGrid> GenerateWithZint(const std::string& data, int rows, int columns);

// A symbol made by zint with further options (--gs1, --eci=N, --structapp=I,C,ID, --init,
// --dmre, --vers=N ...) holding the bytes of `data`, of whatever size zint chose; nothing when
// zint refuses.
std::optional<ModuleGrid> GenerateWithZintOptions(const std::string& data, const std::string& options);

// The grid as seen through the back of the label: each row reversed.
ModuleGrid Mirrored(const ModuleGrid& grid);

// A symbol drawn into a grey picture (0 black, 255 white), with the positions of its four outer
// corners as pixel centres: corner1 the symbol's top-left (where the top timing edge starts),
// corner2 top-right, corner3 bottom-right, corner4 bottom-left (the corner of the solid L).
struct PointXY {
  double x;
  double y;
};
struct RenderedSymbol {
  Picture picture;
  std::array<PointXY, 4> corners;
};

// Draws the grid at `pixelsPerModule`, turned clockwise by quarterTurns * 90 degrees, with a light
// quiet zone of `quietPixels` on every side.
RenderedSymbol RenderSymbol(const ModuleGrid& grid, int pixelsPerModule, int quarterTurns,
                            int quietPixels);

}  // namespace dmreader::test
