// The thorough search measured on a degraded set: symbols made by dmtxwrite, pictured turned at 2 and
// 3 pixels per module, blurred, in weak contrast, under uneven light, at a slant, noisy and block
// compressed, with dark surroundings and light on dark; and 300-dpi pages without a symbol (blank,
// and printed forms of text and tables). Prints the read rate per kind with the usual passes and
// with the thorough search, every false read and duplicate, and the cost of the thorough search
// on pages without a symbol against a usual scan of the same page, measured side by side.
//
//   dm_thorough_bench [symbols per kind, default 40] [form pages, default 3] [timing rounds, default 5]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/binarise.h"
#include "lumobar_dmreader.h"
#include "support/degraded_symbols.h"
#include "support/dib_builder.h"
#include "support/page_generator.h"
#include "support/symbol_generator.h"

namespace {

using namespace dmreader::test;

struct Scan {
  std::vector<std::string> texts;
  double seconds = 0;
};

Scan ScanDib(const std::vector<std::uint8_t>& dib, bool thorough) {
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  LUMOBARDMREADER_SetSearchOptions(scanner, thorough ? LUMOBARDMREADER_SEARCH_THOROUGH : 0);
  const auto start = std::chrono::steady_clock::now();
  LUMOBARDMREADER_ScanBar(scanner);
  Scan scan;
  scan.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int i = 0; i < LUMOBARDMREADER_GetBarcodeCount(scanner); ++i) {
    scan.texts.emplace_back(LUMOBARDMREADER_GetBarcodeValue(LUMOBARDMREADER_GetBarcode(scanner, i)));
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  return scan;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Median seconds of a usual and a thorough scan of one DIB, taken in alternation.
std::pair<double, double> Cost(const std::vector<std::uint8_t>& dib, int rounds) {
  std::vector<double> usual, thorough;
  for (int r = 0; r < rounds; ++r) {
    usual.push_back(ScanDib(dib, false).seconds);
    thorough.push_back(ScanDib(dib, true).seconds);
  }
  return {Median(usual), Median(thorough)};
}

}  // namespace

int main(int argc, char** argv) {
  const int perKind = argc > 1 ? std::atoi(argv[1]) : 40;
  const int formPages = argc > 2 ? std::atoi(argv[2]) : 3;

  std::vector<SetSymbol> symbols;
  for (int seed = 1; seed <= perKind; ++seed) symbols.push_back(MakeSetSymbol(static_cast<std::uint32_t>(seed)));

  int total = 0, totalUsual = 0, totalThorough = 0, totalFalse = 0, totalDuplicates = 0;
  if (perKind > 0) {
    std::printf("| Kind | Symbols | Usual passes | Thorough | False reads | Duplicates | Thorough ms (mean) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Degradation kind : kAllDegradations) {
      int count = 0, usualReads = 0, thoroughReads = 0, falseReads = 0, duplicates = 0;
      double thoroughSeconds = 0;
      for (int i = 0; i < perKind; ++i) {
        const SetSymbol& symbol = symbols[static_cast<std::size_t>(i)];
        if (symbol.text.empty()) continue;
        ++count;
        const Picture picture = RenderDegraded(symbol.grid, kind, static_cast<std::uint32_t>(i + 1));
        const std::vector<std::uint8_t> dib = BuildDib(picture, DibFormat::kGrey8);
        for (const bool thorough : {false, true}) {
          const Scan scan = ScanDib(dib, thorough);
          const auto right = std::count(scan.texts.begin(), scan.texts.end(), symbol.text);
          falseReads += static_cast<int>(scan.texts.size() - static_cast<std::size_t>(right));
          for (const std::string& text : scan.texts) {
            if (text != symbol.text) {
              std::fprintf(stderr, "false read (%s, symbol %d, %s): \"%s\", expected \"%s\"\n", DegradationName(kind),
                           i + 1, thorough ? "thorough" : "usual", text.c_str(), symbol.text.c_str());
            }
          }
          if (right > 1) duplicates += static_cast<int>(right - 1);
          (thorough ? thoroughReads : usualReads) += right > 0;
          if (thorough) thoroughSeconds += scan.seconds;
          if (thorough && right == 0 && std::getenv("DM_BENCH_SAVE_MISSES") != nullptr) {
            const std::string name = std::string("/tmp/miss-") + std::to_string(static_cast<int>(kind)) + "-" +
                                     std::to_string(i + 1) + ".pgm";
            if (FILE* out = std::fopen(name.c_str(), "wb")) {
              std::fprintf(out, "P5 %u %u 255\n", picture.width(), picture.height());
              for (std::uint32_t y = 0; y < picture.height(); ++y) {
                for (std::uint32_t x = 0; x < picture.width(); ++x) std::fputc(picture.At(x, y), out);
              }
              std::fclose(out);
            }
          }
        }
      }
      std::printf("| %s | %d | %d (%.0f %%) | %d (%.0f %%) | %d | %d | %.1f |\n", DegradationName(kind), count,
                  usualReads, 100.0 * usualReads / count, thoroughReads, 100.0 * thoroughReads / count, falseReads,
                  duplicates, 1000 * thoroughSeconds / count);
      total += count;
      totalUsual += usualReads;
      totalThorough += thoroughReads;
      totalFalse += falseReads;
      totalDuplicates += duplicates;
    }
    std::printf("| all kinds | %d | %d (%.1f %%) | %d (%.1f %%) | %d | %d | |\n\n", total, totalUsual,
                100.0 * totalUsual / total, totalThorough, 100.0 * totalThorough / total, totalFalse,
                totalDuplicates);
  }

  std::printf("| Page without a symbol (300 dpi A4, 8-bit grey) | Results usual | Results thorough | Usual ms | Thorough ms | Ratio |\n");
  std::printf("|---|---|---|---|---|---|\n");
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  auto report = [&](const char* name, const std::vector<std::uint8_t>& dib) {
    const std::size_t usualResults = ScanDib(dib, false).texts.size();
    const std::size_t thoroughResults = ScanDib(dib, true).texts.size();
    totalFalse += static_cast<int>(thoroughResults + usualResults);
    const auto [usual, thorough] = Cost(dib, rounds);
    std::printf("| %s | %zu | %zu | %.1f | %.1f | %.2f |\n", name, usualResults, thoroughResults, 1000 * usual,
                1000 * thorough, thorough / usual);
  };
  report("blank", BuildDib(Picture(kA4Width300Dpi, kA4Height300Dpi), DibFormat::kGrey8));
  for (int page = 1; page <= formPages; ++page) {
    const std::string name = "form page " + std::to_string(page) + " (text, tables)";
    report(name.c_str(), BuildDib(MakeFormPage(static_cast<std::uint32_t>(page)), DibFormat::kGrey8));
  }
  // Scanned forms of each kind (paper noise, dense tables, stamps, a signature), without and with
  // a symbol of half-millimetre modules, as the 8-bit, 24-bit and 1-bit DIBs of one picture.
  const auto formSymbol = GenerateWithZint("FORM-2026-000123", 16, 16);
  for (const FormKind kind : {FormKind::kPlain, FormKind::kTables, FormKind::kBusy}) {
    for (const bool withSymbol : {false, true}) {
      if (withSymbol && !formSymbol) continue;
      Picture inks = MakeFormInks(kind, 300, 2026);
      if (withSymbol) DrawSymbol(inks, *formSymbol, 6.0, 2, 0.8 * inks.width(), 0.1 * inks.height(), kPrintInk);
      const ColourPicture colour = ColourForm(inks, kind, 7);
      const Picture grey = colour.Grey();
      DibOptions options;
      dmreader::GreyHistogram histogram{};
      for (std::uint32_t y = 0; y < grey.height(); ++y) {
        for (std::uint32_t x = 0; x < grey.width(); ++x) ++histogram[grey.At(x, y)];
      }
      options.darkBelow =
          static_cast<std::uint8_t>(dmreader::BinarisationLevel(dmreader::IteratedMeansThreshold(histogram)));
      const std::string name = std::string("scanned form, ") + FormKindName(kind) + (withSymbol ? ", symbol" : "");
      const std::vector<std::uint8_t> colourDib = BuildRgbDib(
          colour.width, colour.height, [&colour](std::uint32_t x, std::uint32_t y) { return colour.At(x, y); },
          options);
      auto reportWithSymbol = [&](const std::string& label, const std::vector<std::uint8_t>& dib) {
        if (!withSymbol) return report(label.c_str(), dib);
        // The symbol is read by the usual passes; only extra results are false.
        const std::size_t thoroughResults = ScanDib(dib, true).texts.size();
        totalFalse += static_cast<int>(thoroughResults) - 1;
        const auto [usual, thorough] = Cost(dib, rounds);
        std::printf("| %s | %zu | %zu | %.1f | %.1f | %.2f |\n", label.c_str(), ScanDib(dib, false).texts.size(),
                    thoroughResults, 1000 * usual, 1000 * thorough, thorough / usual);
      };
      reportWithSymbol(name + " (8-bit)", BuildDib(grey, DibFormat::kGrey8, options));
      reportWithSymbol(name + " (24-bit)", colourDib);
      reportWithSymbol(name + " (1-bit)", BuildDib(grey, DibFormat::kOneBitEntry0White, options));
    }
  }
  return totalFalse == 0 && totalDuplicates == 0 ? 0 : 1;
}
