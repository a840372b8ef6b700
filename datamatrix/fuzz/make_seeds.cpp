// Writes the seed corpora of the reader's fuzz targets into <folder>/<target>/: symbols from the
// independent encoders (zint for pictures, dmtxwrite for codeword lists), drawn small so that each
// run stays fast. Run at test time; the encoders must be installed.
//
//   dm_fuzz_seeds <folder>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "decode/size_table.h"
#include "support/dib_builder.h"
#include "support/symbol_generator.h"
#include "tools/tool_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using dmreader::test::ModuleGrid;

// One symbol for zint to encode; its rows and columns also name every seed file drawn from it, as
// in 16x16.
struct SymbolRequest {
  std::string data;
  int rows;
  int columns;
};

// Three square sizes and one rectangular one (8 by 32).
const SymbolRequest kSymbols[] = {
    {"05 2231-07 123", 16, 16}, {"A1", 10, 10}, {"hello world", 8, 32}, {"1234567890123456", 14, 14}};

// The parent folders are made first; a failed open or write throws runtime_error, which main
// reports with exit code 1.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The prefix is taken by value and the rest appended to it, so the caller's vector is left as it
// was.
std::vector<std::uint8_t> Prefixed(std::vector<std::uint8_t> prefix, const std::vector<std::uint8_t>& rest) {
  prefix.insert(prefix.end(), rest.begin(), rest.end());
  return prefix;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The packed DIBs (dib_bytes) and their rows under the prefix dib_pixels reads.
void WriteDibSeeds(const fs::path& folder, const ModuleGrid& grid, const std::string& name) {
  const auto rendered = dmreader::test::RenderSymbol(grid, 4, 0, 12);
  const dmreader::test::Picture& picture = rendered.picture;
  using dmreader::test::DibFormat;
  const DibFormat formats[] = {DibFormat::kOneBitEntry0White, DibFormat::kOneBitEntry0Black, DibFormat::kGrey8,
                               DibFormat::kRgb24};
  // format is both the index into formats and the value of bits 0-1 of dib_pixels' byte 0, so the
  // order of formats must match that target's codes: 0 and 1 the two 1-bit tables, 2 grey, 3
  // 24-bit.
  for (std::uint8_t format = 0; format < 4; ++format) {
    for (const bool topDown : {false, true}) {
      const auto dib = BuildDib(picture, formats[format], {.topDown = topDown});
      // For example 16x16-2t is the grey, top-down DIB of the 16 by 16 symbol.
      const std::string stem = name + "-" + std::to_string(format) + (topDown ? "t" : "b");
      Write(folder / "dib_bytes" / (stem + ".dib"), dib);
      // The stored rows start after the header and the colour table: two 4-byte entries for 1 bit,
      // 256 for grey, none for 24-bit, the same table DibFromFuzzInput builds, so the rows copied
      // from here come back unchanged under its header.
      const std::size_t rowsAt = dmreader::test::kDibHeaderSize + (format < 2 ? 8 : format == 2 ? 1024 : 0);
      // dib_pixels reads the width less one, little-endian, from bytes 2-3.
      const std::uint32_t width = picture.width() - 1;
      // Byte 1 is 3: both pass flags set and a maximum of 0.
      Write(folder / "dib_pixels" / stem,
            Prefixed({static_cast<std::uint8_t>(format | (topDown ? 4 : 0)), 3, static_cast<std::uint8_t>(width),
                      static_cast<std::uint8_t>(width >> 8)},
                     std::vector<std::uint8_t>(dib.begin() + static_cast<std::ptrdiff_t>(rowsAt), dib.end())));
    }
  }
}

void WritePictureSeeds(const fs::path& folder, const ModuleGrid& grid, const std::string& name) {
  using dmread::PixelKind;
  const int module = 4;
  // The larger grid side in modules times 4 pixels, plus a 12-pixel margin on each side to match
  // the drawSymbol offset: a 16x16 grid gives 16 * 4 + 24 = 88, the 8x32 grid 152.
  const int side = (grid.columns() > grid.rows() ? grid.columns() : grid.rows()) * module + 24;
  // The scratch folder is named by the process id and removed at the end; if a write throws, it is
  // left behind.
  const fs::path scratch = folder / ("scratch-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  std::vector<std::pair<std::string, fs::path>> files;
  // Each kind is written as PNG, PNM and TIFF, and as JPEG for every kind but Bilevel.
  for (const PixelKind kind : {PixelKind::Bilevel, PixelKind::Grey, PixelKind::Colour}) {
    dmread::Picture page = dmread::test::blankPage(side, side, kind, 300);
    dmread::test::drawSymbol(page, grid, 12, 12, module);
    const std::string stem = name + "-" + std::to_string(static_cast<int>(kind));
    dmread::writePng(scratch / (stem + ".png"), page);
    dmread::test::writePnm(scratch / (stem + ".pnm"), page, false);
    files.push_back({stem + ".png", scratch / (stem + ".png")});
    files.push_back({stem + ".pnm", scratch / (stem + ".pnm")});
    if (kind != PixelKind::Bilevel) {
      dmread::test::writeJpeg(scratch / (stem + ".jpg"), page);
      files.push_back({stem + ".jpg", scratch / (stem + ".jpg")});
    }
    dmread::test::writeTiff(scratch / (stem + ".tif"), {page});
    files.push_back({stem + ".tif", scratch / (stem + ".tif")});
  }
  // The BMP seeds come from a separate grey page drawn the same way.
  dmread::Picture grey = dmread::test::blankPage(side, side, PixelKind::Grey, 300);
  dmread::test::drawSymbol(grey, grid, 12, 12, module);
  using dmread::test::BmpLayout;
  for (const BmpLayout layout : {BmpLayout::Bits1Entry0White, BmpLayout::Bits8, BmpLayout::Bits24TopDown}) {
    const std::string stem = name + "-bmp" + std::to_string(static_cast<int>(layout));
    dmread::test::writeBmp(scratch / (stem + ".bmp"), grey, layout);
    files.push_back({stem + ".bmp", scratch / (stem + ".bmp")});
  }
  // GIF and WebP copies of the grey page, when Debian's python has its imaging module.
  const fs::path greyPng = scratch / (name + "-" + std::to_string(static_cast<int>(PixelKind::Grey)) + ".png");
  for (const char* extension : {"gif", "webp"}) {
    const fs::path converted = scratch / (name + "-grey." + extension);
    const auto run = dmread::test::runProgram(
        "/usr/bin/python3", {"-c", "import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])",
                             greyPng.string(), converted.string()});
    // A failed conversion, such as one without the imaging module, only leaves that format out.
    if (run.exitCode == 0) files.push_back({converted.filename().string(), converted});
  }
  for (const auto& [fileName, path] : files) Write(folder / "picture" / fileName, FileBytes(path));
  fs::remove_all(scratch);
}

// Each codeword seed is one byte, the index of the size in SymbolSizes, then each codeword cut to
// a byte.
void WriteCodewordSeeds(const fs::path& folder) {
  using dmreader::test::Encodation;
  const auto& sizes = dmreader::SymbolSizes();
  const struct {
    const char* data;
    Encodation encodation;
  } kTexts[] = {{"AB12 CD", Encodation::kC40}, {"ab12 cd", Encodation::kText}, {"AB*12>CD\r", Encodation::kX12},
                {"ABC@12", Encodation::kEdifact}, {"bytes\x80\xff", Encodation::kBase256},
                {"05 2231-07 123", Encodation::kAscii}};
  for (std::size_t index = 0; index < sizes.size(); ++index) {
    const auto& size = sizes[index];
    if (size.rows > 40) continue;  // the large sizes add only length, no new paths
    for (const auto& text : kTexts) {
      const auto symbol = dmreader::test::GenerateWithDmtxwrite(text.data, size.rows, size.columns, text.encodation);
      // Sizes and encodations that dmtxwrite cannot produce are skipped.
      if (!symbol) continue;
      std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(index)};
      for (int codeword : symbol->codewords) bytes.push_back(static_cast<std::uint8_t>(codeword));
      // Named by size and encodation, as in 10x10 followed by a dash and the encodation's name.
      Write(folder / "codewords" /
                (std::to_string(size.rows) + "x" + std::to_string(size.columns) + "-" +
                 dmreader::test::EncodationName(text.encodation)),
            bytes);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes: 2 for a wrong argument count, 1 for any exception, 0 when every seed was written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  try {
    for (const auto& request : kSymbols) {
      // Every symbol must encode: one zint failure ends the whole run before the codeword seeds.
      const auto grid = dmreader::test::GenerateWithZint(request.data, request.rows, request.columns);
      if (!grid) throw std::runtime_error("zint could not encode \"" + request.data + "\"");
      const std::string name = std::to_string(request.rows) + "x" + std::to_string(request.columns);
      WriteDibSeeds(folder, *grid, name);
      WritePictureSeeds(folder, *grid, name);
    }
    WriteCodewordSeeds(folder);
    // A few calls that build, copy and import an image, for the call-sequence target.
    Write(folder / "sc_calls" / "create-copy-import",
          {0, 0, 40, 0, 30, 0, 3, 0, 0, 2, 0, 3, 1, 0, 1, 4, 1, 1, 6, 0, 1, 8, 0, 1, 9, 2, 20, 0, 20, 0, 2, 0, 3});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dm_fuzz_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
