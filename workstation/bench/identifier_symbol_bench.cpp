// How first pages are named when their zone reads identifier symbols: generated forms through the
// real scan flow (core), the real page-image control (Tesseract for the zone, lumobar.dmreader
// opened by name for the symbols) and real TIFF and PDF files. Beside it, in the same run, the
// peer reader zxing-cpp searches the same first pages for the same symbols.
//
// Each form: an A4 first page at 200 or 300 dpi, 1-bit (the scanner's fixed threshold and salt
// noise) or 8-bit (grey noise, binarised by the page's own threshold as the import does), the
// identifier printed in the zone and a DataMatrix symbol made by zint at 0.4 to 0.6 mm a module,
// turned by up to 3 degrees, light blur on some pages, specks of dirt; its back page carries a
// mark. Cases, in turn:
//   smudged    an ink blot over the zone's number, the symbol intact: named by the symbol
//   damaged    a patch of the symbol destroyed, within what its error correction repairs
//   none       no symbol: the zone alone names the page, as without symbols
//   disagree   the symbol holds another number than the zone: an error name (where no reader, ours
//              or the peer's, reads the symbol, the zone names the page as without symbols)
//   otherpool  the symbol names another pool: ignored, the zone names the page
//   upsidedown the sheet fed turned by 180 degrees: named, and both pages stored upright
//
// Two batches: "tuning" (seeds from 0), looked at while building, and "held back" (seeds from
// 1000000), never looked at before the final run. Prints per batch and case: forms, forms whose
// symbol a reader can read, named right, error names, misnamed; upside-down forms stored upright;
// and the median time per first page of the symbol search (all pages, and those without a symbol,
// which the thorough search reads again) and of the zone's OCR, per resolution, with the peer's
// search time and finds on the same pages.
//
//   identifier_symbol_bench [forms per batch, default 240] [--list]

#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "adapters/image_clipboard.h"
#include "adapters/ocr_thread_limit.h"
#include "adapters/page_file_reader.h"
#include "adapters/page_imaging_control.h"
#include "adapters/scanned_page_tray.h"
#include "core/identifier_symbol.h"
#include "core/scan_flow.h"
#include "core/working_state.h"
#include "core/workstation.h"
#include "form_page_drawing.h"
#include "identifier_symbol_drawing.h"
#include "support/call_log.h"
#include "support/recording_ftp.h"
#include "support/recording_imaging.h"
#include "support/recording_operator.h"
#include "support/temp_program_folder.h"

namespace {

using namespace wexa;
using adapters::BilevelPage;
using adapters::GreyImage;

const char* const kCaseNames[] = {"smudged", "damaged", "none", "disagree", "otherpool", "upsidedown"};
enum Case { kSmudged, kDamaged, kNone, kDisagree, kOtherPool, kUpsideDown, kCaseCount };

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Form {
  Case kind;
  int dpi;
  bool grey;
  double moduleMm;
  double turnDegrees;
  bool blurred;
  std::string zoneText;    // as printed in the zone
  std::string symbolText;  // empty: no symbol
  std::string expected;    // the name the first page must get; empty: an error name
  BilevelPage first, back;  // as fed (upside-down ones turned)
  BilevelPage uprightFirst, uprightBack;
};

GreyImage ToGrey(const BilevelPage& page, int dpi) {
  // Area average from the 300-dpi drawing to the scan's resolution.
  GreyImage grey{page.width * dpi / 300, page.height * dpi / 300, dpi, {}};
  grey.samples.assign(static_cast<std::size_t>(grey.width) * grey.height, 255);
  const double step = 300.0 / dpi;
  for (int y = 0; y < grey.height; ++y)
    for (int x = 0; x < grey.width; ++x) {
      const int x0 = static_cast<int>(x * step), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * step));
      const int y0 = static_cast<int>(y * step), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * step));
      int black = 0, all = 0;
      for (int sy = y0; sy < y1 && sy < page.height; ++sy)
        for (int sx = x0; sx < x1 && sx < page.width; ++sx) {
          black += page.IsBlack(sx, sy);
          ++all;
        }
      grey.samples[static_cast<std::size_t>(y) * grey.width + x] = static_cast<std::uint8_t>(255 - 255 * black / std::max(all, 1));
    }
  return grey;
}

void Paint(GreyImage& grey, int x, int y, std::uint8_t value) {
  if (x >= 0 && y >= 0 && x < grey.width && y < grey.height) grey.samples[static_cast<std::size_t>(y) * grey.width + x] = value;
}

// The symbol's modules turned by `degrees` about its top-left corner, ink `ink` on the grey page,
// with a light quiet zone of two modules.
void DrawTurnedSymbol(GreyImage& grey, const std::vector<std::vector<bool>>& modules, double left, double top,
                      double modulePixels, double degrees, std::uint8_t ink) {
  const int rows = static_cast<int>(modules.size()), columns = static_cast<int>(modules[0].size());
  const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
  const double extent = (std::max(rows, columns) + 4) * modulePixels * 1.5;
  for (int y = static_cast<int>(top - extent); y < top + extent; ++y)
    for (int x = static_cast<int>(left - extent); x < left + extent; ++x) {
      // Page pixel centre back into module coordinates.
      const double dx = x + 0.5 - left, dy = y + 0.5 - top;
      const double u = (c * dx + s * dy) / modulePixels, v = (-s * dx + c * dy) / modulePixels;
      if (u < -2 || v < -2 || u >= columns + 2 || v >= rows + 2) continue;
      const int column = static_cast<int>(std::floor(u)), row = static_cast<int>(std::floor(v));
      const bool dark = row >= 0 && column >= 0 && row < rows && column < columns && modules[row][column];
      Paint(grey, x, y, dark ? ink : 250);
    }
}

void Blot(GreyImage& grey, std::mt19937& random, double cx, double cy, double radius, std::uint8_t value) {
  std::uniform_real_distribution<double> wobble(0.7, 1.0);
  const double rx = radius * wobble(random), ry = radius * wobble(random);
  for (int y = static_cast<int>(cy - ry); y <= cy + ry; ++y)
    for (int x = static_cast<int>(cx - rx); x <= cx + rx; ++x)
      if ((x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1) Paint(grey, x, y, value);
}


Form MakeForm(std::uint32_t seed, Case kind) {
  std::mt19937 random(seed * 7919u + 17u);
  auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  auto chance = [&](double p) { return uniform(0, 1) < p; };

  Form form;
  form.kind = kind;
  form.dpi = chance(0.5) ? 300 : 200;
  form.grey = chance(0.5);
  form.moduleMm = uniform(0.4, 0.6);
  form.turnDegrees = uniform(-3, 3);
  form.blurred = chance(0.4);
  const int number = 1 + static_cast<int>(random() % 99999);
  const std::string identifier = "05 2231-07 " + std::to_string(number) + " 1";
  form.zoneText = identifier;
  form.symbolText = identifier;
  form.expected = identifier;
  switch (kind) {
    case kNone: form.symbolText.clear(); break;
    case kDisagree:
      form.symbolText = "05 2231-07 " + std::to_string(number % 99999 + 1) + " 1";
      form.expected.clear();
      break;
    case kOtherPool: form.symbolText = "05 2231-08 " + std::to_string(number) + " 1"; break;
    default: break;
  }

  GreyImage grey = ToGrey(testing::DrawFormPage(form.zoneText), form.dpi);
  const double scale = form.dpi / 300.0;
  std::vector<std::vector<bool>> modules;
  const double modulePixels = form.moduleMm / 25.4 * form.dpi;
  const double left = (1900 + uniform(-150, 150)) * scale, top = (300 + uniform(-20, 60)) * scale;
  if (!form.symbolText.empty()) {
    modules = testing::MakeDataMatrix(form.symbolText);
    DrawTurnedSymbol(grey, modules, left, top, modulePixels, form.turnDegrees, static_cast<std::uint8_t>(uniform(0, 60)));
  }
  if (kind == kSmudged) {
    // Ink over the number in the zone.
    const auto zone = testing::kFormIdentifierZone;
    Blot(grey, random, (zone.left + 560 + uniform(-60, 120)) * scale, (zone.top + 50) * scale, uniform(40, 70) * scale, 20);
  }
  if (kind == kDamaged) {
    // A light patch (scratch, missing toner) over a few data modules, inside the symbol's body.
    const int size = static_cast<int>(modules.size());
    const double u = uniform(3, size - 4), v = uniform(3, size - 4);
    const double a = form.turnDegrees * std::numbers::pi / 180;
    const double cx = left + (std::cos(a) * u - std::sin(a) * v) * modulePixels;
    const double cy = top + (std::sin(a) * u + std::cos(a) * v) * modulePixels;
    Blot(grey, random, cx, cy, modulePixels * uniform(1.0, 1.6), chance(0.5) ? 250 : 10);
  }
  // Specks of dirt anywhere on the sheet, and a few beside the symbol.
  const int specks = 20 + static_cast<int>(random() % 40);
  for (int i = 0; i < specks; ++i) {
    const bool nearSymbol = i < 4;
    const double x = nearSymbol ? left + uniform(-40, 200) * scale : uniform(0, grey.width);
    const double y = nearSymbol ? top + uniform(-40, 200) * scale : uniform(0, grey.height);
    Blot(grey, random, x, y, uniform(1, 3.5) * scale, 30);
  }
  if (form.blurred) wexa::testing::Blur(grey);

  BilevelPage first;
  if (form.grey) {
    std::normal_distribution<double> noise(0, 8);
    for (auto& sample : grey.samples) sample = static_cast<std::uint8_t>(std::clamp(sample + noise(random), 0.0, 255.0));
    first = adapters::Binarise(grey);
  } else {
    first = adapters::Binarise(grey, 128);
    for (int i = 0; i < first.width * first.height / 20000; ++i)
      first.SetBlack(static_cast<int>(random() % first.width), static_cast<int>(random() % first.height), true);
  }
  first.dpi = form.dpi;
  BilevelPage back(first.width, first.height, form.dpi);
  for (int y = 30; y < 90; ++y)
    for (int x = 30; x < 90; ++x) back.SetBlack(x, y, true);
  form.uprightFirst = first;
  form.uprightBack = back;
  if (kind == kUpsideDown) {
    adapters::TurnUpsideDown(first);
    adapters::TurnUpsideDown(back);
  }
  form.first = std::move(first);
  form.back = std::move(back);
  return form;
}

// A feeder holding one form at a time, the pages put into the tray as a scanner leaves them.
class MemoryFeeder : public ScanningControl {
 public:
  explicit MemoryFeeder(adapters::ScannedPageTray& tray) : tray_(tray) {}
  std::vector<BilevelPage> pages;
  void PrepareScanner() override {}
  void OpenScanner() override {}
  void SetScannerUiHidden(bool) override {}
  void SetScanResolution(int) override {}
  void SetScanOptionA(bool) override {}
  void SetScanOptionB(bool) override {}
  void SetScanOptionC(int) override {}
  void SetScanOptionD(int) override {}
  int AcquirePage(int) override {
    if (pages.empty()) return 0;
    const int number = tray_.Put(std::move(pages.front()));
    pages.erase(pages.begin());
    return number;
  }
  void CloseScanner() override {}
  void ChooseScanner(int) override {}

 private:
  adapters::ScannedPageTray& tray_;
};

// Times the symbol search and the zone recognition of the real control.
class TimedSymbols : public SymbolSearch {
 public:
  explicit TimedSymbols(adapters::PageImagingControl& control) : control_(control) {}
  double lastMs = 0;
  SymbolSearchResult FindSymbols(int imageId) override {
    const auto start = std::chrono::steady_clock::now();
    auto result = control_.FindSymbols(imageId);
    lastMs = Milliseconds(std::chrono::steady_clock::now() - start);
    return result;
  }
  void TurnUpsideDown(int imageId) override { control_.TurnUpsideDown(imageId); }

 private:
  adapters::PageImagingControl& control_;
};

// The control, with the zone recognition timed.
class TimedImaging : public PageImaging {
 public:
  explicit TimedImaging(PageImaging& control) : control_(control) {}
  double lastRecognitionMs = 0;
  int ImportScannedPage(int acquiredPage) override { return control_.ImportScannedPage(acquiredPage); }
  int LoadImageFile(const std::filesystem::path& path) override { return control_.LoadImageFile(path); }
  void SaveImageAsTiff(int imageId, const std::filesystem::path& path, int compression) override {
    control_.SaveImageAsTiff(imageId, path, compression);
  }
  void SaveImageAsPdf(int imageId, const std::filesystem::path& path, int optionA, int optionB,
                      const std::string& title, const std::string& author) override {
    control_.SaveImageAsPdf(imageId, path, optionA, optionB, title, author);
  }
  void DiscardImage(int imageId) override { control_.DiscardImage(imageId); }
  void SetRecognitionZone(int left, int top, int width, int height) override {
    control_.SetRecognitionZone(left, top, width, height);
  }
  void CopyZoneToClipboard(int left, int top, int width, int height) override {
    control_.CopyZoneToClipboard(left, top, width, height);
  }
  void PrepareRecognition() override { control_.PrepareRecognition(); }
  std::string RecognizeZone(int mode, const std::filesystem::path& dataFolder, const std::string& characters) override {
    const auto start = std::chrono::steady_clock::now();
    struct Stop {
      TimedImaging& timed;
      std::chrono::steady_clock::time_point start;
      ~Stop() { timed.lastRecognitionMs = Milliseconds(std::chrono::steady_clock::now() - start); }
    } stop{*this, start};
    return control_.RecognizeZone(mode, dataFolder, characters);
  }
  float RecognitionConfidence(int mode) override { return control_.RecognitionConfidence(mode); }
  RecognitionRecord LastRecognition() const override { return control_.LastRecognition(); }

 private:
  PageImaging& control_;
};

// The peer: zxing-cpp's DataMatrix reader on the same first page, as fed.
struct PeerRead {
  bool found = false;        // read the form's symbol text on the whole page
  bool foundInCorner = false;  // read it when given only the page's top-right corner around the symbol
  double ms = 0;             // the whole page
};

// DataMatrix only, on the bilevel page as it is (no threshold of its own), at full resolution: a
// downscaled page loses symbols of 3 to 5 pixels a module.
ZXing::DecodeHints PeerHints() {
  return ZXing::DecodeHints()
      .setFormats(ZXing::BarcodeFormat::DataMatrix)
      .setTryDownscale(false)
      .setBinarizer(ZXing::Binarizer::BoolCast);
}

bool PeerFinds(const std::vector<std::uint8_t>& luminance, int width, int height, const std::string& text) {
  const auto results = ZXing::ReadBarcodes(ZXing::ImageView(luminance.data(), width, height, ZXing::ImageFormat::Lum), PeerHints());
  for (const auto& result : results)
    if (result.isValid() && ZXing::TextUtfEncoding::ToUtf8(result.text()) == text) return true;
  return false;
}

std::vector<std::uint8_t> Luminance(const BilevelPage& page) {
  std::vector<std::uint8_t> luminance(static_cast<std::size_t>(page.width) * page.height);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) luminance[static_cast<std::size_t>(y) * page.width + x] = page.IsBlack(x, y) ? 0 : 255;
  return luminance;
}

PeerRead ReadWithPeer(const BilevelPage& asFed, const BilevelPage& page, const std::string& symbolText) {
  PeerRead read;
  const auto fed = Luminance(asFed);
  const auto start = std::chrono::steady_clock::now();
  read.found = PeerFinds(fed, asFed.width, asFed.height, symbolText);
  read.ms = Milliseconds(std::chrono::steady_clock::now() - start);
  const auto luminance = Luminance(page);
  // zxing-cpp's DataMatrix detector works outward from the picture's centre and rarely reaches a
  // symbol in a corner of a form full of print; the corner alone shows whether it can read the
  // symbol at all (upright pages only: the corner is where the symbol is printed).
  const int cw = 800 * page.dpi / 300, ch = 600 * page.dpi / 300, cx = 1600 * page.dpi / 300, cy = 100 * page.dpi / 300;
  std::vector<std::uint8_t> corner(static_cast<std::size_t>(cw) * ch);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x)
      corner[static_cast<std::size_t>(y) * cw + x] = luminance[static_cast<std::size_t>(y + cy) * page.width + x + cx];
  read.foundInCorner = PeerFinds(corner, cw, ch, symbolText);
  return read;
}

struct Tally {
  int forms = 0, symbolReadable = 0, readableNamedRight = 0, namedRight = 0, errorNames = 0, misnamed = 0;
  int upsideDown = 0, storedUpright = 0, peerFound = 0, peerCornerFound = 0, ourFound = 0, symbolForms = 0;
  int disagreementsUnseen = 0;  // disagreeing forms whose symbol no reader read
};

struct Times {
  std::vector<double> symbolMs, ocrMs, peerMs;
  std::vector<double> noSymbolMs;  // the search on pages without a symbol (usual and thorough passes)
};

int RunBatch(const char* title, std::uint32_t firstSeed, int count, bool list, std::map<int, Times>& times) {
  testing::CallLog log;
  testing::TempProgramFolder folder;
  adapters::ScannedPageTray tray;
  adapters::ImageClipboard clipboard;
  MemoryFeeder feeder(tray);
  adapters::PageImagingControl imaging(tray, clipboard);
  TimedSymbols symbols(imaging);
  TimedImaging timedImaging(imaging);
  testing::RecordingViewer pdfv(log, "pageViewer"), clip(log, "clipViewer");
  testing::RecordingFtp ftp(log);
  testing::RecordingOperator ui(log);
  Workstation ws(folder.path(), Seams{feeder, timedImaging, pdfv, clip, ftp, ui});
  ws.AttachSymbols(symbols);
  ws.state.courtCaption = "05";
  ws.state.poolCaption = "2231-07";
  auto& fields = ws.zoneDialog.fields;
  fields.readIdentifierSymbol = true;

  std::map<int, Tally> tallies;
  Tally all;
  for (int i = 0; i < count; ++i) {
    const auto kind = static_cast<Case>(i % kCaseCount);
    Form form = MakeForm(firstSeed + static_cast<std::uint32_t>(i), kind);
    const double scale = form.dpi / 300.0;
    const auto zone = testing::kFormIdentifierZone;
    fields.zoneLeft = std::to_string(static_cast<int>(zone.left * scale));
    fields.zoneTop = std::to_string(static_cast<int>(zone.top * scale));
    fields.zoneWidth = std::to_string(static_cast<int>(zone.width * scale));
    fields.zoneHeight = std::to_string(static_cast<int>(zone.height * scale));
    fields.resolution = std::to_string(form.dpi);

    const auto peer = form.symbolText.empty() ? PeerRead{} : ReadWithPeer(form.first, form.uprightFirst, form.symbolText);
    feeder.pages = {form.first, form.back};
    const auto before = ws.pageList.Count();
    ScanFlow(ws).ScanForms();
    const std::string name = ws.pageList.Count() > before ? ws.pageList.IdentifierAt(before) : std::string("(not stored)");

    // Whether our reader read the form's own symbol: the search's summary names it.
    const bool ourFound = !form.symbolText.empty() &&
                          (ws.state.lastSymbolSearch.find(form.symbolText) != std::string::npos);
    // A disagreement exists only where the symbol can be read: a symbol no reader reads leaves the
    // zone to name the page, as without symbols (counted apart below).
    const bool symbolSeen = ourFound || peer.found || peer.foundInCorner;
    if (kind == kDisagree && !symbolSeen) form.expected = form.zoneText;
    auto& t = tallies[kind];
    for (Tally* tally : {&t, &all}) {
      ++tally->forms;
      if (!form.symbolText.empty()) {
        ++tally->symbolForms;
        tally->peerFound += peer.found;
        tally->peerCornerFound += peer.foundInCorner;
        tally->ourFound += ourFound;
      }
      const bool identifierSymbol = kind != kNone && kind != kOtherPool && kind != kDisagree;
      const bool readable = identifierSymbol && symbolSeen;
      if (kind == kDisagree && !symbolSeen) ++tally->disagreementsUnseen;
      tally->symbolReadable += readable;
      const bool isError = name.find(" ERR") != std::string::npos;
      if (form.expected.empty() ? isError : name == form.expected) ++tally->namedRight;
      if (readable && name == form.expected) ++tally->readableNamedRight;
      tally->errorNames += isError;
      if (!isError && name != form.expected) ++tally->misnamed;
      if (kind == kUpsideDown) {
        ++tally->upsideDown;
        if (name == form.expected) {
          const auto scan = ScanFolder(ws.state);
          const auto base = name.substr(0, name.size() - 1);
          if (adapters::ReadPageFile(scan / (name + ".tif")) == form.uprightFirst &&
              adapters::ReadPageFile(scan / (base + "2.tif")) == form.uprightBack)
            ++tally->storedUpright;
        }
      }
    }
    auto& time = times[form.dpi];
    time.symbolMs.push_back(symbols.lastMs);
    if (form.symbolText.empty()) time.noSymbolMs.push_back(symbols.lastMs);
    if (!form.symbolText.empty()) time.peerMs.push_back(peer.ms);
    if (list && (form.expected.empty() ? name.find(" ERR") == std::string::npos : name != form.expected))
      std::printf("  %s form %d (%s, %d dpi, %s, %.2f mm, %.1f deg%s): zone \"%s\" symbol \"%s\" -> %s [%s] [%s]\n", title,
                  i, kCaseNames[kind], form.dpi, form.grey ? "8-bit" : "1-bit", form.moduleMm, form.turnDegrees,
                  form.blurred ? ", blurred" : "", form.zoneText.c_str(), form.symbolText.c_str(), name.c_str(),
                  ws.state.lastSymbolSearch.c_str(), ws.state.lastFirstPage.verdict.c_str());
    time.ocrMs.push_back(timedImaging.lastRecognitionMs);
  }

  std::printf("\n%s batch (seeds from %u), %d forms\n", title, firstSeed, count);
  std::printf("%-11s %5s %8s %18s %7s %6s %8s %7s %7s %7s %7s %7s\n", "case", "forms", "sym read", "of them named right",
              "right", "errors", "misnamed", "upright", "symbols", "ours", "peer", "corner");
  auto row = [](const char* name, const Tally& t) {
    std::printf("%-11s %5d %8d %10d (%5.1f%%) %7d %6d %8d %4d/%-2d %7d %7d %7d %7d\n", name, t.forms, t.symbolReadable,
                t.readableNamedRight, t.symbolReadable ? 100.0 * t.readableNamedRight / t.symbolReadable : 100.0,
                t.namedRight, t.errorNames, t.misnamed, t.storedUpright, t.upsideDown, t.symbolForms, t.ourFound,
                t.peerFound, t.peerCornerFound);
  };
  for (const auto& [kind, tally] : tallies) row(kCaseNames[kind], tally);
  row("all", all);
  std::printf("disagreeing forms whose symbol no reader read (named by the zone, as without symbols): %d\n",
              all.disagreementsUnseen);
  return all.misnamed;
}

}  // namespace

int main(int argc, char** argv) {
  adapters::RestartWithOcrThreadLimit(argv);
  int count = 240;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0)
      list = true;
    else
      count = std::max(static_cast<int>(kCaseCount), std::atoi(argv[i]));
  }
  std::map<int, Times> times;
  int misnamed = RunBatch("tuning", 0, count, list, times);
  misnamed += RunBatch("held back", 1000000, count, list, times);
  std::printf("\nMedian time per first page (ms), both batches:\n%5s %14s %22s %10s %14s\n", "dpi", "symbol search",
              "of it pages w/o symbol", "zone OCR", "peer search");
  for (const auto& [dpi, t] : times)
    std::printf("%5d %14.1f %22.1f %10.1f %14.1f\n", dpi, Median(t.symbolMs), Median(t.noSymbolMs), Median(t.ocrMs),
                Median(t.peerMs));
  return misnamed == 0 ? 0 : 1;
}
