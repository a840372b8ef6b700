// Whole scans of printed 300-dpi A4 form pages, with and without one 16x16 symbol, as 8-bit grey
// and 1-bit DIBs: the reader's ScanBar side by side with zxing-cpp restricted to DataMatrix (a
// benchmark-only peer). Each benchmark reports its read rate; the scan benchmarks also report the
// peak heap one ScanBar takes beyond the DIB, next to the size of its working images.
//
// Form/...: scanned colour forms (plain, with tables, busy) at 200 and 300 dpi, each handed over
// as a 24-bit, an 8-bit and a 1-bit DIB of one picture (the 1-bit one cut at the reader's own
// level, so all three search the same working image), with a symbol at one of three places or
// none; beside them one plain 256-bin histogram pass over the 8-bit pixels. form_ratios.py turns
// the medians into the ratios of colour to grey, grey to histogram and busy to plain search.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/binarise.h"
#include "lumobar_dmreader.h"
#include "support/dib_builder.h"
#include "support/page_generator.h"
#include "support/symbol_generator.h"

#ifdef DM_BENCH_WITH_ZXING
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#endif

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// Heap accounting for the whole program: every allocation goes through malloc, calloc, realloc
// and free (operator new included), so counting there sees the library's blocks and its
// containers alike.
std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void Count(long long delta) {
  const long long now = heapInUse.fetch_add(delta) + delta;
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  if (p != nullptr) Count(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* calloc(std::size_t count, std::size_t size) {
  void* p = __libc_calloc(count, size);
  if (p != nullptr) Count(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* realloc(void* pointer, std::size_t size) {
  const long long before = pointer != nullptr ? static_cast<long long>(malloc_usable_size(pointer)) : 0;
  void* p = __libc_realloc(pointer, size);
  if (p != nullptr) {
    Count(static_cast<long long>(malloc_usable_size(p)) - before);
  } else if (size == 0) {
    Count(-before);
  }
  return p;
}
void free(void* pointer) {
  if (pointer != nullptr) Count(-static_cast<long long>(malloc_usable_size(pointer)));
  __libc_free(pointer);
}
}

namespace {

using dmreader::test::BuildDib;
using dmreader::test::DibFormat;
using dmreader::test::Picture;

const std::string kFormNumber = "FORM-2026-000123";

struct PageSet {
  Picture withSymbol;
  Picture withoutSymbol;
};

const PageSet& Pages() {
  static const PageSet pages = [] {
    PageSet set{dmreader::test::MakeFormPage(11), dmreader::test::MakeFormPage(11)};
    const auto grid = dmreader::test::GenerateWithZint(kFormNumber, 16, 16);
    if (!grid) std::abort();
    // Turned by 2 degrees at the middle of the page: zxing-cpp's DataMatrix detector looks outwards
    // from the picture's centre and misses symbols near the page edges, and the comparison is only
    // fair where both read.
    dmreader::test::DrawSymbol(set.withSymbol, *grid, 6, 2, set.withSymbol.width() / 2.0,
                              set.withSymbol.height() / 2.0);
    return set;
  }();
  return pages;
}

const Picture& PageFor(bool withSymbol) {
  return withSymbol ? Pages().withSymbol : Pages().withoutSymbol;
}

DibFormat FormatFor(int bits) { return bits == 8 ? DibFormat::kGrey8 : DibFormat::kOneBitEntry0White; }

// Working image bytes of a width x height picture at this depth (rows padded to 32 bits).
double ImageBytes(std::uint32_t width, std::uint32_t height, int bits) {
  return static_cast<double>(((bits * width + 31) / 32) * 4) * height;
}

// passes 3 is the default search (the picture as given, then inverted); passes 1 searches only
// dark-on-light symbols, as the peer does.
void BM_ScanBar(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const bool withSymbol = state.range(1) != 0;
  const Picture& page = PageFor(withSymbol);
  const std::vector<std::uint8_t> dib = BuildDib(page, FormatFor(bits));
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  scanner->passFlags = static_cast<std::uint8_t>(state.range(2));
  long long reads = 0;
  long long peakBeyond = 0;
  for (auto _ : state) {
    // The previous scan's result array is freed inside ScanBar; count from what remains.
    const long long before = heapInUse.load();
    heapPeak.store(before);
    LUMOBARDMREADER_ScanBar(scanner);
    peakBeyond = std::max(peakBeyond, heapPeak.load() - before);
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner, 0);
    if (withSymbol ? (result != nullptr && kFormNumber == LUMOBARDMREADER_GetBarcodeValue(result))
                   : LUMOBARDMREADER_GetBarcodeCount(scanner) == 0) {
      ++reads;
    }
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  const double working = ImageBytes(page.width(), page.height(), bits);
  const double bilevel = ImageBytes(page.width(), page.height(), 1);
  state.counters["read_rate"] = static_cast<double>(reads) / static_cast<double>(state.iterations());
  state.counters["peak_heap_MB"] = static_cast<double>(peakBeyond) / 1e6;
  state.counters["working_image_MB"] = working / 1e6;
  // What one scan allocates beyond its working image, in working images.
  state.counters["beyond_image_ratio"] = (static_cast<double>(peakBeyond) - working) / working;
  state.counters["bilevel_image_MB"] = bilevel / 1e6;
}

#ifdef DM_BENCH_WITH_ZXING
// zxing-cpp reads luminance bytes; the page is handed over already in that form (not timed), the
// most favourable input for the peer.
void BM_ZxingDataMatrix(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const bool withSymbol = state.range(1) != 0;
  const Picture& page = PageFor(withSymbol);
  std::vector<std::uint8_t> luminance(static_cast<std::size_t>(page.width()) * page.height());
  for (std::uint32_t y = 0; y < page.height(); ++y) {
    for (std::uint32_t x = 0; x < page.width(); ++x) {
      const std::uint8_t level = page.At(x, y);
      luminance[static_cast<std::size_t>(y) * page.width() + x] = bits == 8 ? level : (level < 128 ? 0 : 255);
    }
  }
  const ZXing::ImageView view(luminance.data(), static_cast<int>(page.width()),
                              static_cast<int>(page.height()), ZXing::ImageFormat::Lum);
  const ZXing::DecodeHints hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::DataMatrix);
  long long reads = 0;
  for (auto _ : state) {
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (withSymbol ? (result.isValid() && result.text() == kFormNumber) : !result.isValid()) ++reads;
  }
  state.counters["read_rate"] = static_cast<double>(reads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ZxingDataMatrix)
    ->ArgNames({"bits", "symbol"})
    ->ArgsProduct({{8, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
#endif

// Where a form's symbol is printed, as fractions of the page, and how far it is turned.
struct SymbolPlace {
  const char* name;
  double x, y, degrees;
};
constexpr SymbolPlace kPlaces[] = {
    {"none", 0, 0, 0},
    {"top_right", 0.86, 0.085, 0},
    {"mid_table", 0.5, 0.42, 2},
    {"foot_left", 0.2, 0.86, -4},
};
constexpr dmreader::test::FormKind kKinds[] = {dmreader::test::FormKind::kPlain, dmreader::test::FormKind::kTables,
                                               dmreader::test::FormKind::kBusy};

// One scanned form as the three DIBs of its picture.
struct FormScan {
  std::vector<std::uint8_t> colour;
  std::vector<std::uint8_t> grey;
  std::vector<std::uint8_t> bilevel;
  bool hasSymbol = false;
};

// Pages are large, so only the last one made is kept; the benchmarks are registered page by page.
const FormScan& FormScanFor(dmreader::test::FormKind kind, std::uint32_t dpi, const SymbolPlace& place) {
  static std::string key;
  static std::unique_ptr<FormScan> scan;
  const std::string wanted = std::string(dmreader::test::FormKindName(kind)) + std::to_string(dpi) + place.name;
  if (scan && key == wanted) return *scan;
  scan.reset();
  dmreader::test::Picture inks = dmreader::test::MakeFormInks(kind, dpi, 2026);
  const bool hasSymbol = place.x > 0;
  if (hasSymbol) {
    const auto grid = dmreader::test::GenerateWithZint(kFormNumber, 16, 16);
    if (!grid) std::abort();
    // Half-millimetre modules.
    dmreader::test::DrawSymbol(inks, *grid, 6.0 * dpi / 300.0, place.degrees, place.x * inks.width(),
                              place.y * inks.height(), dmreader::test::kPrintInk);
  }
  const dmreader::test::ColourPicture colour = dmreader::test::ColourForm(inks, kind, 7);
  const Picture grey = colour.Grey();
  dmreader::test::DibOptions options;
  options.pelsPerMeter = static_cast<std::int32_t>(dpi * 100 / 2.54 + 0.5);
  // The 1-bit scan is cut where the reader cuts the grey one.
  dmreader::GreyHistogram histogram{};
  for (std::uint32_t y = 0; y < grey.height(); ++y) {
    for (std::uint32_t x = 0; x < grey.width(); ++x) ++histogram[grey.At(x, y)];
  }
  options.darkBelow = static_cast<std::uint8_t>(dmreader::BinarisationLevel(dmreader::IteratedMeansThreshold(histogram)));
  scan = std::make_unique<FormScan>();
  scan->colour = dmreader::test::BuildRgbDib(
      colour.width, colour.height, [&colour](std::uint32_t x, std::uint32_t y) { return colour.At(x, y); }, options);
  scan->grey = BuildDib(grey, DibFormat::kGrey8, options);
  scan->bilevel = BuildDib(grey, DibFormat::kOneBitEntry0White, options);
  scan->hasSymbol = hasSymbol;
  key = wanted;
  return *scan;
}

void ScanForm(benchmark::State& state, dmreader::test::FormKind kind, std::uint32_t dpi, SymbolPlace place,
              int bits) {
  const FormScan& scan = FormScanFor(kind, dpi, place);
  const std::vector<std::uint8_t>& dib = bits == 24 ? scan.colour : bits == 8 ? scan.grey : scan.bilevel;
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  long long reads = 0;
  for (auto _ : state) {
    LUMOBARDMREADER_ScanBar(scanner);
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner, 0);
    if (scan.hasSymbol ? (LUMOBARDMREADER_GetBarcodeCount(scanner) == 1 && result != nullptr &&
                          kFormNumber == LUMOBARDMREADER_GetBarcodeValue(result))
                       : LUMOBARDMREADER_GetBarcodeCount(scanner) == 0) {
      ++reads;
    }
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  state.counters["read_rate"] = static_cast<double>(reads) / static_cast<double>(state.iterations());
}

// The yardstick: one pass of the plainest 256-bin histogram over the 8-bit page's pixels.
void PlainHistogram(benchmark::State& state, dmreader::test::FormKind kind, std::uint32_t dpi) {
  const FormScan& scan = FormScanFor(kind, dpi, kPlaces[0]);
  const std::uint8_t* dib = scan.grey.data();
  const std::uint32_t width = dmreader::test::ReadLe32(dib + 4);
  const std::uint32_t height = dmreader::test::ReadLe32(dib + 8);
  const std::uint32_t stride = dmreader::test::PackedStride(width, 8);
  const std::uint8_t* pixels = dib + 40 + 1024;
  for (auto _ : state) {
    std::uint32_t histogram[256] = {};
    for (std::uint32_t row = 0; row < height; ++row) {
      const std::uint8_t* p = pixels + static_cast<std::size_t>(row) * stride;
      for (std::uint32_t x = 0; x < width; ++x) ++histogram[p[x]];
    }
    benchmark::DoNotOptimize(histogram);
  }
}

void RegisterFormBenchmarks() {
  for (std::uint32_t dpi : {200u, 300u}) {
    for (const dmreader::test::FormKind kind : kKinds) {
      const std::string page = std::string("Form/") + dmreader::test::FormKindName(kind) + "/" + std::to_string(dpi) + "dpi";
      // Registered in the order the pages are made, so each page is built once.
      for (const SymbolPlace& place : kPlaces) {
        if (&place == &kPlaces[0]) {
          benchmark::RegisterBenchmark((page + "/histogram").c_str(), PlainHistogram, kind, dpi)
              ->Unit(benchmark::kMillisecond)
              ->MinTime(0.2)
              ->Repetitions(5)
              ->ReportAggregatesOnly(true);
        }
        for (int bits : {1, 8, 24}) {
          benchmark::RegisterBenchmark((page + "/" + place.name + "/" + std::to_string(bits) + "bit").c_str(), ScanForm,
                                       kind, dpi, place, bits)
              ->Unit(benchmark::kMillisecond)
              ->MinTime(0.2)
              ->Repetitions(5)
              ->ReportAggregatesOnly(true);
        }
      }
    }
  }
}

}  // namespace

BENCHMARK(BM_ScanBar)
    ->ArgNames({"bits", "symbol", "passes"})
    ->ArgsProduct({{8, 1}, {1, 0}, {3, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  RegisterFormBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
