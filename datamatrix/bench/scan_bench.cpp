// Whole scans of printed 300-dpi A4 form pages, with and without one 16x16 symbol, as 8-bit grey
// and 1-bit DIBs: the reader's ScanBar side by side with zxing-cpp restricted to DataMatrix (a
// benchmark-only peer). Each benchmark reports its read rate; the scan benchmarks also report the
// peak heap one ScanBar takes beyond the DIB, next to the size of its working images.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace

BENCHMARK(BM_ScanBar)
    ->ArgNames({"bits", "symbol", "passes"})
    ->ArgsProduct({{8, 1}, {1, 0}, {3, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
