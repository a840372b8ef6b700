// Binarising a 300-dpi A4 page against one plain histogram pass over the same pixels: the
// binarisation reads the page once for its histogram and once to write the bits (plus the grey
// conversion for colour pages), so it should stay within a small multiple of the plain pass.
// A scan binarises straight from the caller's DIB (ImportBilevel); importing the page first and
// binarising the copy is the way it went before, kept for comparison.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "image/bilevel_import.h"
#include "image/binarise.h"
#include "image/dib_import.h"
#include "image/image_allocation.h"
#include "support/dib_builder.h"

namespace {

using dmreader::test::DibFormat;

constexpr std::uint32_t kPageWidth = 2480;
constexpr std::uint32_t kPageHeight = 3508;

// Paper with scanner noise, lines of "text" and a few solid marks.
dmreader::test::Picture FormPage() {
  dmreader::test::Picture page(kPageWidth, kPageHeight, 235);
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < kPageHeight; ++y) {
    for (std::uint32_t x = 0; x < kPageWidth; ++x) {
      noise = noise * 1103515245u + 12345u;
      page.Set(x, y, static_cast<std::uint8_t>(220 + (noise >> 27)));
    }
  }
  for (std::uint32_t line = 200; line + 40 < kPageHeight; line += 90) {
    for (std::uint32_t word = 150; word + 120 < kPageWidth; word += 160) page.FillRect(word, line, 120, 30, 30);
  }
  page.FillRect(2000, 300, 300, 300, 10);
  return page;
}

const std::vector<std::uint8_t>& PageDib(DibFormat format) {
  static const dmreader::test::Picture page = FormPage();
  static const std::vector<std::uint8_t> grey = dmreader::test::BuildDib(page, DibFormat::kGrey8);
  static const std::vector<std::uint8_t> colour = dmreader::test::BuildDib(page, DibFormat::kRgb24);
  return format == DibFormat::kGrey8 ? grey : colour;
}

void Binarise(benchmark::State& state, DibFormat format) {
  const std::vector<std::uint8_t>& dib = PageDib(format);
  ScImage image{};
  for (auto _ : state) {
    state.PauseTiming();
    if (dmreader::ImportPackedDib(image, dib.data()) != dmreader::kOk) state.SkipWithError("import failed");
    state.ResumeTiming();
    benchmark::DoNotOptimize(dmreader::Binarise(image));
  }
  dmreader::ReleaseImage(image);
  state.SetItemsProcessed(state.iterations() * kPageWidth * kPageHeight);
}

void ImportThenBinarise(benchmark::State& state, DibFormat format) {
  const std::vector<std::uint8_t>& dib = PageDib(format);
  ScImage image{};
  for (auto _ : state) {
    if (dmreader::ImportPackedDib(image, dib.data()) != dmreader::kOk) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(dmreader::Binarise(image));
  }
  dmreader::ReleaseImage(image);
  state.SetItemsProcessed(state.iterations() * kPageWidth * kPageHeight);
}

void ImportBilevel(benchmark::State& state, DibFormat format) {
  const std::vector<std::uint8_t>& dib = PageDib(format);
  ScImage image{};
  for (auto _ : state) benchmark::DoNotOptimize(dmreader::ImportBilevel(image, dib.data()));
  dmreader::ReleaseImage(image);
  state.SetItemsProcessed(state.iterations() * kPageWidth * kPageHeight);
}

// One counter per pixel, rows read as they are stored; for colour pixels the counted value is a
// cheap luminance of the three bytes.
void PlainHistogram(benchmark::State& state, DibFormat format) {
  const std::vector<std::uint8_t>& dib = PageDib(format);
  ScImage image{};
  if (dmreader::ImportPackedDib(image, dib.data()) != dmreader::kOk) state.SkipWithError("import failed");
  for (auto _ : state) {
    std::array<std::uint32_t, 256> histogram{};
    for (std::uint32_t row = 0; row < image.height; ++row) {
      const std::uint8_t* pixel = image.pixels + static_cast<std::size_t>(row) * image.stride;
      if (image.bitDepth == 8) {
        for (std::uint32_t x = 0; x < image.width; ++x) ++histogram[pixel[x]];
      } else {
        for (std::uint32_t x = 0; x < image.width; ++x, pixel += 3) {
          ++histogram[(pixel[0] + 2u * pixel[1] + pixel[2]) >> 2];
        }
      }
    }
    benchmark::DoNotOptimize(histogram);
  }
  dmreader::ReleaseImage(image);
  state.SetItemsProcessed(state.iterations() * kPageWidth * kPageHeight);
}

BENCHMARK_CAPTURE(Binarise, grey8, DibFormat::kGrey8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainHistogram, grey8, DibFormat::kGrey8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportThenBinarise, grey8, DibFormat::kGrey8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportBilevel, grey8, DibFormat::kGrey8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Binarise, rgb24, DibFormat::kRgb24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainHistogram, rgb24, DibFormat::kRgb24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportThenBinarise, rgb24, DibFormat::kRgb24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportBilevel, rgb24, DibFormat::kRgb24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
