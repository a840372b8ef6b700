// How often a scanned first page is named right, given an error name, or misnamed, by the real
// zone reader and the core's identifier reading, over generated scans of first pages (see
// tests/adapters/scanned_first_pages.h) with the zone centred on the print and 20 px lower.
// Beside it, on the same pages: a plain reading (the zone's pixels straight to Tesseract as one
// line, as the workstation read zones before the cleaning) named by the identifier rules alone and
// by the complete-identifier rule. Prints one table row per reading and zone placement and, with
// --list, every page the workstation's reading did not name right.
//
//   zone_reading_accuracy [pages per placement, default 220] [--from first page, default 0] [--list]
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/image_clipboard.h"
#include "adapters/leptonica_pix.h"
#include "adapters/ocr_thread_limit.h"
#include "adapters/page_imaging_control.h"
#include "adapters/scanned_page_tray.h"
#include "adapters/tesseract_zone_reader.h"
#include "core/complete_identifier.h"
#include "core/identifier_reading.h"
#include "scanned_first_pages.h"

namespace {

using namespace wexa::adapters;
using wexa::testing::ScannedFirstPage;

constexpr const char* kCharacters = "0,1,2,3,4,5,6,7,8,9,A,B,-";

struct Tally {
  int readable = 0, namedRight = 0, errorNames = 0, misnamed = 0;
  int blotted = 0, blottedErrorNames = 0;
  std::vector<double> zoneMs;
};

// Processor time of this process: the machine the measurement runs on is shared, and the zone
// reading runs on one thread (OMP_THREAD_LIMIT=1), so this is the time of one core.
double CpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

// A zone reading: the text and its confidence.
struct Read {
  std::string text;
  float confidence = 0;
};

// The zone's pixels straight to the engine as one line of the listed characters.
class PlainReading {
 public:
  PlainReading() {
    QuietLeptonica();
    if (engine_.Init(ChooseOcrDataFolder("/nonexistent").c_str(), "eng", tesseract::OEM_LSTM_ONLY) != 0)
      throw std::runtime_error("the OCR engine does not start");
    engine_.SetVariable("debug_file", "/dev/null");
    engine_.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    engine_.SetVariable("tessedit_char_whitelist", WhitelistFromList(kCharacters).c_str());
  }
  ~PlainReading() { engine_.End(); }

  Read operator()(const ScannedFirstPage& scan) {
    auto pix = GreyPixFromPage(Crop(scan.page, ClipToPage(scan.page, scan.zone)));
    engine_.SetImage(pix.get());
    engine_.SetSourceResolution(300);
    std::unique_ptr<char[]> text(engine_.GetUTF8Text());
    std::string line = text ? text.get() : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    Read read{line, static_cast<float>(engine_.MeanTextConf())};
    engine_.Clear();
    return read;
  }

 private:
  tesseract::TessBaseAPI engine_;
};

using Reader = std::function<Read(const ScannedFirstPage&)>;
using Rule = std::function<std::optional<std::string>(const std::string&, const ScannedFirstPage&, float)>;

Tally Measure(int from, int pages, int shift, const Reader& reader, const Rule& rule,
              const std::function<void(int, const ScannedFirstPage&, const char*)>& onMiss) {
  Tally tally;
  for (int index = from; index < from + pages; ++index) {
    const auto scan = wexa::testing::DrawScannedFirstPage(static_cast<std::uint32_t>(index), {shift, 0.05});
    const double start = CpuMilliseconds();
    const auto read = reader(scan);
    tally.zoneMs.push_back(CpuMilliseconds() - start);
    const auto name = rule(read.text, scan, read.confidence);
    const char* outcome = !name ? "error name" : *name == scan.identifier ? "right" : "MISNAMED";
    if (scan.blotted) {
      ++tally.blotted;
      // A blotted number cannot be read: any name is a wrong one.
      if (!name) ++tally.blottedErrorNames;
      else ++tally.misnamed;
    } else {
      ++tally.readable;
      if (!name) ++tally.errorNames;
      else if (*name == scan.identifier) ++tally.namedRight;
      else ++tally.misnamed;
    }
    if (std::string(outcome) != "right") onMiss(index, scan, outcome);
  }
  return tally;
}

void PrintRow(const char* reading, int shift, int pages, const Tally& t) {
  double sum = 0;
  for (double ms : t.zoneMs) sum += ms;
  char named[32];
  std::snprintf(named, sizeof named, "%d (%.1f%%)", t.namedRight, 100.0 * t.namedRight / t.readable);
  std::printf("%-30s %-12s %6d %8d %13s %11d %9d %8d %12d %8.1f %8.1f %8.1f\n", reading,
              shift == 0 ? "centred" : "20 px lower", pages, t.readable, named, t.errorNames, t.misnamed, t.blotted,
              t.blottedErrorNames, sum / static_cast<double>(t.zoneMs.size()), Percentile(t.zoneMs, 0.5),
              Percentile(t.zoneMs, 0.95));
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithOcrThreadLimit(argv);
  int pages = 220;
  int from = 0;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--list") list = true;
    else if (std::string(argv[i]) == "--from" && i + 1 < argc) from = std::atoi(argv[++i]);
    else pages = std::atoi(argv[i]);
  }

  ScannedPageTray tray;
  ImageClipboard clipboard;
  PageImagingControl imaging(tray, clipboard);
  const auto dataFolder = std::filesystem::temp_directory_path() / "wexa-no-ocr-folder";
  const Reader workstation = [&](const ScannedFirstPage& scan) {
    const int id = imaging.ImportScannedPage(tray.Put(scan.page));
    imaging.SetRecognitionZone(scan.zone.left, scan.zone.top, scan.zone.width, scan.zone.height);
    imaging.PrepareRecognition();
    Read read{imaging.RecognizeZone(2, dataFolder, kCharacters), imaging.RecognitionConfidence(5)};
    imaging.DiscardImage(id);
    return read;
  };
  PlainReading plainEngine;
  const Reader plain = [&plainEngine](const ScannedFirstPage& scan) { return plainEngine(scan); };
  const Rule complete = [](const std::string& text, const ScannedFirstPage& scan, float confidence) {
    return wexa::ReadCompleteIdentifier(text, scan.court, scan.pool, [confidence] { return confidence; });
  };
  const Rule partsOnly = [](const std::string& text, const ScannedFirstPage& scan, float confidence) {
    return wexa::ReadIdentifier(text, scan.court, scan.pool, [confidence] { return confidence; });
  };
  const auto listMiss = [&](int index, const ScannedFirstPage& scan, const char* outcome) {
    if (!list) return;
    const auto record = imaging.LastRecognition();
    std::printf("  %3d %-10s printed \"%s\" raw \"%s\" chosen \"%s\" conf %.0f doubt \"%s\" [%s]\n", index, outcome,
                scan.identifier.c_str(), record.rawText.c_str(), record.chosenText.c_str(), record.confidence,
                record.doubt.c_str(), scan.look.c_str());
  };
  const auto quiet = [](int, const ScannedFirstPage&, const char*) {};

  std::printf("%-30s %-12s %6s %8s %13s %11s %9s %8s %12s %8s %8s %8s\n", "reading", "zone", "pages", "readable",
              "named right", "error names", "misnamed", "blotted", "blot->error", "cpu ms", "median", "95%");
  for (const int shift : {0, 20}) {
    PrintRow("workstation (cleaned, checked)", shift, pages, Measure(from, pages, shift, workstation, complete, listMiss));
    PrintRow("plain + complete-identifier", shift, pages, Measure(from, pages, shift, plain, complete, quiet));
    PrintRow("plain + identifier rules only", shift, pages, Measure(from, pages, shift, plain, partsOnly, quiet));
  }
  std::printf("OMP thread limit 1: %s\n", OcrThreadsLimited() ? "yes" : "no");
  return 0;
}
