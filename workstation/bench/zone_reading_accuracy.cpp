// How often a scanned first page is named right, given an error name, or misnamed, by the real
// zone reader and the core's identifier reading, over generated scans of first pages (see
// tests/adapters/scanned_first_pages.h) with the zone centred on the print and 20 px lower.
// Prints one table row per zone placement and, with --list, every page not named right.
//
//   zone_reading_accuracy [pages per placement, default 220] [--from first page, default 0] [--list]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "adapters/image_clipboard.h"
#include "adapters/ocr_thread_limit.h"
#include "adapters/page_imaging_control.h"
#include "adapters/scanned_page_tray.h"
#include "core/complete_identifier.h"
#include "scanned_first_pages.h"

namespace {

using namespace wexa::adapters;

constexpr const char* kCharacters = "0,1,2,3,4,5,6,7,8,9,A,B,-";

struct Tally {
  int readable = 0, namedRight = 0, errorNames = 0, misnamed = 0;
  int blotted = 0, blottedErrorNames = 0;
  std::vector<double> zoneMs;
};

// Processor time of this process: the machine the measurement runs on is shared, and the zone
// reading runs on one thread (OMP_THREAD_LIMIT=1), so this is the time of one core.
double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

}  // namespace

int main(int argc, char** argv) {
  restartWithOcrThreadLimit(argv);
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

  std::printf("%-12s %6s %8s %11s %11s %9s %8s %12s %12s\n", "zone", "pages", "readable", "named right",
              "error names", "misnamed", "blotted", "blot->error", "cpu ms/zone");
  for (const int shift : {0, 20}) {
    Tally tally;
    for (int index = from; index < from + pages; ++index) {
      const auto scan = wexa::testing::drawScannedFirstPage(static_cast<std::uint32_t>(index), {shift, 0.05});
      const int id = imaging.ImportScannedPage(tray.put(scan.page));
      imaging.SetRecognitionZone(scan.zone.left, scan.zone.top, scan.zone.width, scan.zone.height);
      imaging.PrepareRecognition();
      const double start = cpuMilliseconds();
      const auto text = imaging.RecognizeZone(2, dataFolder, kCharacters);
      tally.zoneMs.push_back(cpuMilliseconds() - start);
      const auto read = wexa::ReadCompleteIdentifier(text, scan.court, scan.pool,
                                                     [&] { return imaging.RecognitionConfidence(5); });
      imaging.DiscardImage(id);

      const char* outcome = !read ? "error name" : *read == scan.identifier ? "right" : "MISNAMED";
      if (scan.blotted) {
        ++tally.blotted;
        if (!read) ++tally.blottedErrorNames;
        else ++tally.misnamed;  // a blotted number cannot be read: any name is a wrong one
      } else {
        ++tally.readable;
        if (!read) ++tally.errorNames;
        else if (*read == scan.identifier) ++tally.namedRight;
        else ++tally.misnamed;
      }
      if (list && std::string(outcome) != "right") {
        const auto record = imaging.LastRecognition();
        std::printf("  %3d %-10s printed \"%s\" raw \"%s\" chosen \"%s\" conf %.0f doubt \"%s\" [%s]\n", index, outcome,
                    scan.identifier.c_str(), record.rawText.c_str(), record.chosenText.c_str(), record.confidence,
                    record.doubt.c_str(), scan.look.c_str());
      }
    }
    double sum = 0;
    for (double ms : tally.zoneMs) sum += ms;
    char named[32], errors[32];
    std::snprintf(named, sizeof named, "%d (%.1f%%)", tally.namedRight, 100.0 * tally.namedRight / tally.readable);
    std::snprintf(errors, sizeof errors, "%d", tally.errorNames);
    std::printf("%-12s %6d %8d %11s %11s %9d %8d %12d %12.1f  (median %.1f, 95%% %.1f ms)\n",
                shift == 0 ? "centred" : "20 px lower", pages, tally.readable, named, errors, tally.misnamed,
                tally.blotted, tally.blottedErrorNames, sum / static_cast<double>(tally.zoneMs.size()),
                percentile(tally.zoneMs, 0.5), percentile(tally.zoneMs, 0.95));
  }
  std::printf("OMP thread limit 1: %s\n", ocrThreadsLimited() ? "yes" : "no");
  return 0;
}
