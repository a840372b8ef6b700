#pragma once

// Shared by the dmread tests: pictures with symbols drawn from an independent encoder's module
// grid, writers for the image formats dmread reads (the tests make GIF and WebP files with Python's
// imaging module), and a way to run the built program.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "picture.hpp"
#include "png_encoder.hpp"
#include "support/symbol_generator.h"

namespace dmread::test {

// A page of the given kind, all light, at the given resolution.
Picture blankPage(int width, int height, PixelKind kind, double dpi = 300);

struct PlacedSymbol {
  std::array<std::array<int, 2>, 4> corners;  // (x, y) of corners 1..4 as dmread reports them
  unsigned rows, columns;
};

// Draws the grid upright with its top-left module at (left, top), `module` pixels a module. With
// lightOnDark the symbol's colours are swapped and a dark ground of two modules surrounds it.
PlacedSymbol drawSymbol(Picture& page, const dmreader::test::ModuleGrid& grid, int left, int top, int module,
                        bool lightOnDark = false);

// The module grid of `data` from zint, failing the calling test when the encoder refuses.
dmreader::test::ModuleGrid zintGrid(const std::string& data, int rows, int columns);

enum class BmpLayout { Bits1Entry0White, Bits1Entry0Black, Bits8, Bits24, Bits24TopDown };

void writeJpeg(const std::filesystem::path& path, const Picture& picture);
void writeTiff(const std::filesystem::path& path, const std::vector<Picture>& pages);
void writeBmp(const std::filesystem::path& path, const Picture& picture, BmpLayout layout);
void writePnm(const std::filesystem::path& path, const Picture& picture, bool plainText);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::string readBytes(const std::filesystem::path& path);

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built dmread with the arguments, standard input from `stdinFile` (or empty).
ProgramRun runDmread(const std::vector<std::string>& arguments, const std::filesystem::path& stdinFile = {});

// Runs a program found on PATH (an encoder, python3) with the arguments, output captured.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& stdinFile = {});

// A fresh folder for one test's files, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace dmread::test
