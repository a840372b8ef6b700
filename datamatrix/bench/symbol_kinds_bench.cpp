// Read counts over every kind of symbol the standards define, side by side with zxing-cpp (Debian's
// libzxing, linked into this program only): the 18 rectangular extension sizes (ISO/IEC 21471) in
// every quarter turn at 3 and 5 pixels per module, mirrored symbols of square, rectangular and
// extension sizes, and symbols with GS1, ECI, Structured Append, reader programming and macro
// headers, all made by zint at run time; then extension and mirrored symbols degraded as a camera
// or a poor print shows them, through the reader's thorough search. Nothing in the reader was tuned
// on these pictures. Prints one table row per set: pictures, reads with the exact bytes (and for
// the reader the flag it must carry).
//
//   dm_symbol_kinds_bench

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decode/size_table.h"
#include "lumobar_dmreader.h"
#include "support/degraded_symbols.h"
#include "support/dib_builder.h"
#include "support/symbol_generator.h"

#ifdef DM_BENCH_WITH_ZXING
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#endif

namespace {

using dmreader::test::Degradation;
using dmreader::test::ModuleGrid;
using dmreader::test::Picture;

struct Read {
  bool found = false;
  std::string bytes;
  std::uint32_t flags = 0;
};

Read ReadWithReader(const Picture& picture, bool thorough) {
  const std::vector<std::uint8_t> dib = dmreader::test::BuildDib(picture, dmreader::test::DibFormat::kGrey8);
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  if (thorough) LUMOBARDMREADER_SetSearchOptions(scanner, LUMOBARDMREADER_SEARCH_THOROUGH);
  LUMOBARDMREADER_ScanBar(scanner);
  Read read;
  if (LUMOBARDMREADER_GetBarcodeCount(scanner) > 0) {
    std::uint32_t length = 0;
    LUMOBARDMREADER_GetBarcodeLength(scanner, 0, &length);
    read.found = true;
    read.bytes.assign(LUMOBARDMREADER_GetBarcode(scanner, 0)->value, length);
    LUMOBARDMREADER_GetBarcodeFlags(scanner, 0, &read.flags);
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  return read;
}

#ifdef DM_BENCH_WITH_ZXING
// The most favourable input for the peer: luminance bytes, hints for DataMatrix alone, its
// harder search on.
Read ReadWithZxing(const Picture& picture) {
  std::vector<std::uint8_t> luminance(static_cast<std::size_t>(picture.width()) * picture.height());
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) luminance[std::size_t{y} * picture.width() + x] = picture.At(x, y);
  }
  const ZXing::ImageView view(luminance.data(), static_cast<int>(picture.width()), static_cast<int>(picture.height()),
                              ZXing::ImageFormat::Lum);
  const ZXing::DecodeHints hints =
      ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::DataMatrix).setTryHarder(true).setTryRotate(true);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  Read read;
  read.found = result.isValid();
  if (read.found) read.bytes = result.text();
  return read;
}
#endif

struct Tally {
  int pictures = 0;
  int reader = 0;          // the usual passes (or the thorough search where the set says so)
  int readerThorough = 0;  // the same pictures with the thorough search after the passes
  int peer = 0;
};

void Count(Tally& tally, const Picture& picture, const std::string& expected, std::uint32_t flags, bool thorough,
           const std::string& peerExpected) {
  ++tally.pictures;
  const Read ours = ReadWithReader(picture, thorough);
  if (ours.found && ours.bytes == expected && ours.flags == flags) ++tally.reader;
  const Read withThorough = thorough ? ours : ReadWithReader(picture, true);
  if (withThorough.found && withThorough.bytes == expected && withThorough.flags == flags) ++tally.readerThorough;
#ifdef DM_BENCH_WITH_ZXING
  const Read peer = ReadWithZxing(picture);
  if (peer.found && peer.bytes == peerExpected) ++tally.peer;
#else
  (void)peerExpected;
#endif
}

void PrintRow(const char* set, const Tally& tally) {
  std::printf("| %-48s | %4d | %4d (%5.1f%%) | %4d (%5.1f%%) | %4d (%5.1f%%) |\n", set, tally.pictures, tally.reader,
              100.0 * tally.reader / tally.pictures, tally.readerThorough, 100.0 * tally.readerThorough / tally.pictures,
              tally.peer, 100.0 * tally.peer / tally.pictures);
}

std::string Digits(int count, int salt) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + (i * 7 + salt) % 10);
  return digits;
}

}  // namespace

int main() {
  std::printf("| set | pictures | lumobar.dmreader | with thorough | zxing-cpp %s |\n|---|---|---|---|---|\n",
#ifdef DM_BENCH_WITH_ZXING
              ""
#else
              "(not linked)"
#endif
  );
  // 1. Every extension size, every quarter turn, 3 and 5 pixels per module.
  Tally extension;
  Tally extensionLarge;
  for (const dmreader::SymbolSize& size : dmreader::SymbolSizes()) {
    if (!size.rectangularExtension) continue;
    const std::string data = Digits(size.dataCodewords, size.rows + size.columns);
    const std::optional<ModuleGrid> grid = dmreader::test::GenerateWithZint(data, size.rows, size.columns);
    if (!grid) continue;
    for (int ppm : {3, 5}) {
      for (int turns = 0; turns < 4; ++turns) {
        const Picture picture = dmreader::test::RenderSymbol(*grid, ppm, turns, 4 * ppm).picture;
        Count(extension, picture, data, 0, false, data);
        if (ppm == 5) Count(extensionLarge, picture, data, 0, false, data);
      }
    }
  }
  PrintRow("extension sizes (18 x 4 turns x 2 scales)", extension);
  PrintRow("  of which at 5 pixels per module", extensionLarge);

  // 2. Mirrored symbols, every quarter turn, 4 pixels per module.
  Tally mirrored;
  const int kMirroredSizes[][2] = {{10, 10}, {16, 16}, {24, 24}, {32, 32}, {64, 64}, {8, 18},
                                   {12, 36}, {16, 48}, {8, 48},   {20, 44}, {26, 64}};
  for (const auto& [rows, columns] : kMirroredSizes) {
    const std::string data = std::to_string(1000 * rows + columns);
    const std::optional<ModuleGrid> grid = dmreader::test::GenerateWithZint(data, rows, columns);
    if (!grid) continue;
    for (int turns = 0; turns < 4; ++turns) {
      Count(mirrored, dmreader::test::RenderSymbol(dmreader::test::Mirrored(*grid), 5, turns, 20).picture, data,
            LUMOBARDMREADER_FLAG_MIRRORED, false, data);
    }
  }
  PrintRow("mirrored (11 sizes x 4 turns, 5 px/module)", mirrored);

  // 3. Headers: the reader must give the exact bytes and flags; the peer's text is compared with
  // the bytes it transmits for the same symbol where that is fixed (GS1 data as element strings
  // with GS, the other headers' data as is).
  struct Header {
    const char* data;
    const char* options;
    std::string expected;
    std::uint32_t flags;
  };
  const std::vector<Header> headers{
      {"[01]09504000059101[21]AB12[10]77", "--gs1", "0109504000059101" "21AB12\x1D" "1077", LUMOBARDMREADER_FLAG_GS1},
      {"ABC", "--eci=899 --binary", "ABC", LUMOBARDMREADER_FLAG_ECI},
      {"PART 2", "--structapp=2,3", "PART 2", LUMOBARDMREADER_FLAG_STRUCTURED_APPEND},
      {"SETUP 42", "--init", "SETUP 42", LUMOBARDMREADER_FLAG_READER_PROGRAMMING},
      {"[)>\x1E" "05\x1D" "ABC\x1E\x04", "--binary", "[)>\x1E" "05\x1D" "ABC\x1E\x04", LUMOBARDMREADER_FLAG_MACRO_05},
      {"[)>\x1E" "06\x1D" "1234\x1E\x04", "--binary", "[)>\x1E" "06\x1D" "1234\x1E\x04", LUMOBARDMREADER_FLAG_MACRO_06},
  };
  Tally headerTally;
  for (const Header& header : headers) {
    const std::optional<ModuleGrid> grid = dmreader::test::GenerateWithZintOptions(header.data, header.options);
    if (!grid) continue;
    for (int turns = 0; turns < 4; ++turns) {
      Count(headerTally, dmreader::test::RenderSymbol(*grid, 5, turns, 20).picture, header.expected, header.flags, false,
            header.expected);
    }
  }
  PrintRow("GS1, ECI, Structured Append, programming, macros", headerTally);

  // 4. Degraded extension and mirrored symbols, six seeds of every degradation, through the
  // thorough search.
  struct Degraded {
    const char* name;
    int rows, columns;
    bool mirror;
  };
  for (const Degraded& d : {Degraded{"degraded 20x44, thorough (9 kinds x 6 seeds)", 20, 44, false},
                            Degraded{"degraded 12x64, thorough", 12, 64, false},
                            Degraded{"degraded 16x16 mirrored, thorough", 16, 16, true},
                            Degraded{"degraded 20x44 mirrored, thorough", 20, 44, true},
                            Degraded{"degraded 8x18 mirrored, thorough", 8, 18, true}}) {
    const std::string data = std::to_string(1000 * d.rows + d.columns);
    const std::optional<ModuleGrid> grid = dmreader::test::GenerateWithZint(data, d.rows, d.columns);
    if (!grid) continue;
    const ModuleGrid used = d.mirror ? dmreader::test::Mirrored(*grid) : *grid;
    Tally tally;
    for (Degradation kind : dmreader::test::kAllDegradations) {
      for (std::uint32_t seed = 11; seed <= 16; ++seed) {
        Count(tally, dmreader::test::RenderDegraded(used, kind, seed), data,
              d.mirror ? std::uint32_t{LUMOBARDMREADER_FLAG_MIRRORED} : 0u, true, data);
      }
    }
    PrintRow(d.name, tally);
  }
  return 0;
}
