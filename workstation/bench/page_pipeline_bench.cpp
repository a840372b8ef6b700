// One scanned page through the workstation's pipeline — import, zone recognition, TIFF, PDF,
// discard — on a 300-dpi A4 bilevel form, each step alone and all together. A scanner of 100
// pages a minute leaves 600 ms a page; the pipeline must stay within 60 ms on one core.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "adapters/image_clipboard.h"
#include "adapters/ocr_thread_limit.h"
#include "adapters/page_imaging_control.h"
#include "adapters/scanned_page_tray.h"
#include "form_page_drawing.h"
#include "scanned_first_pages.h"

namespace {

using namespace wexa::adapters;

constexpr const char* kCharacters = "0,1,2,3,4,5,6,7,8,9,A,B,-";

// The test form with its fields filled in by hand-sized print: about the ink of a filled
// court form, so the file writers see a realistic amount of detail.
BilevelPage FilledForm() {
  auto page = wexa::testing::DrawFormPage("05 2231-07 12345 1");
  for (int field = 0; field < 12; ++field)
    wexa::testing::DrawText(page, 720, 500 + field * 220 + 75, "Lorem ipsum dolor sit amet 1234567890 consectetur", 50);
  for (int line = 0; line < 20; ++line)
    wexa::testing::DrawText(page, 200, 3150 + line * 15, std::string(90, line % 2 ? 'x' : '-'), 14);
  return page;
}

struct Pipeline {
  BilevelPage page = FilledForm();
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "wexa-page-bench";
  ScannedPageTray tray;
  ImageClipboard clipboard;
  PageImagingControl imaging{tray, clipboard};

  Pipeline() {
    std::filesystem::create_directories(folder);
    const auto& z = wexa::testing::kFormIdentifierZone;
    imaging.SetRecognitionZone(z.left, z.top, z.width, z.height);
  }
  ~Pipeline() { std::filesystem::remove_all(folder); }

  int ImportPage() { return imaging.ImportScannedPage(tray.Put(page)); }
  void Recognise() {
    imaging.PrepareRecognition();
    const auto text = imaging.RecognizeZone(2, folder / "OCR", kCharacters);
    if (text != "05 2231-07 12345 1") throw std::runtime_error("misread: " + text);
    benchmark::DoNotOptimize(imaging.RecognitionConfidence(5));
  }
  void SaveTiff(int id) { imaging.SaveImageAsTiff(id, folder / "page.tif", 4); }
  void SavePdf(int id) { imaging.SaveImageAsPdf(id, folder / "page.pdf", 0, 0, "WexaImage", "Brantmoor LLC"); }
};

Pipeline& SharedPipeline() {
  static Pipeline shared;
  return shared;
}

void BM_Import(benchmark::State& state) {
  auto& p = SharedPipeline();
  for (auto _ : state) {
    const int id = p.ImportPage();
    state.PauseTiming();
    p.imaging.DiscardImage(id);
    state.ResumeTiming();
  }
}

void BM_RecogniseZone(benchmark::State& state) {
  auto& p = SharedPipeline();
  const int id = p.ImportPage();
  p.Recognise();  // the engine loads once per program, not per page
  for (auto _ : state) p.Recognise();
  p.imaging.DiscardImage(id);
}

// Zones of generated scans (seven faces, 10-14 pt, noise, blur, skew, specks, frames; the same
// pages as the accuracy tool's), taken in turn: the mean includes the second readings the harder
// pages need.
void BM_RecogniseScannedZones(benchmark::State& state) {
  auto& p = SharedPipeline();
  std::vector<wexa::testing::ScannedFirstPage> scans;
  for (std::uint32_t index = 0; index < 40; ++index) scans.push_back(wexa::testing::DrawScannedFirstPage(index));
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto& scan = scans[next++ % scans.size()];
    const int id = p.imaging.ImportScannedPage(p.tray.Put(scan.page));
    state.ResumeTiming();
    p.imaging.SetRecognitionZone(scan.zone.left, scan.zone.top, scan.zone.width, scan.zone.height);
    p.imaging.PrepareRecognition();
    benchmark::DoNotOptimize(p.imaging.RecognizeZone(2, p.folder / "OCR", kCharacters));
    state.PauseTiming();
    p.imaging.DiscardImage(id);
    state.ResumeTiming();
  }
  const auto& z = wexa::testing::kFormIdentifierZone;
  p.imaging.SetRecognitionZone(z.left, z.top, z.width, z.height);
}

void BM_SaveTiffGroup4(benchmark::State& state) {
  auto& p = SharedPipeline();
  const int id = p.ImportPage();
  for (auto _ : state) p.SaveTiff(id);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(p.folder / "page.tif"));
  p.imaging.DiscardImage(id);
}

void BM_SavePdfGroup4(benchmark::State& state) {
  auto& p = SharedPipeline();
  const int id = p.ImportPage();
  for (auto _ : state) p.SavePdf(id);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(p.folder / "page.pdf"));
  p.imaging.DiscardImage(id);
}

void BM_Discard(benchmark::State& state) {
  auto& p = SharedPipeline();
  for (auto _ : state) {
    state.PauseTiming();
    const int id = p.ImportPage();
    state.ResumeTiming();
    p.imaging.DiscardImage(id);
  }
}

void BM_WholePage(benchmark::State& state) {
  auto& p = SharedPipeline();
  const int warmUp = p.ImportPage();
  p.Recognise();
  p.imaging.DiscardImage(warmUp);
  for (auto _ : state) {
    const int id = p.ImportPage();
    p.Recognise();
    p.SaveTiff(id);
    p.SavePdf(id);
    p.imaging.DiscardImage(id);
  }
  state.counters["omp_thread_limit_1"] = OcrThreadsLimited() ? 1 : 0;
}

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecogniseZone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecogniseScannedZones)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTiffGroup4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePdfGroup4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Discard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RestartWithOcrThreadLimit(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
