/*
 * Drives a scanner through SANE. OpenScanner starts SANE once, opens the named or first listed
 * device and sends the stored ScanSettings to it through ApplySettings; each setter updates
 * settings_ and reapplies them to an open device. AcquirePage reads one frame on a worker thread
 * under WaitForDevice, then PageFromFrame turns it into a one-bit page that goes into the tray. A
 * device that does not end a cancelled page sets hung_, after which OpenScanner and AcquirePage
 * always throw. CloseScanner cancels and closes the handle; it also runs in the destructor and
 * before each open.
 */
#include "sane_scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "bilevel_page.h"
#include "device_wait.h"
#include "sane_options.h"

namespace wexa::adapters {

namespace {

// Used as the bottom-right corner when option C asks for A4.
constexpr double kA4WidthMm = 210.0, kA4HeightMm = 297.0;

// SANE is started once per process and left running: devices are released by sane_close at
// the end of every run, and sane_exit would unload backends that still hold memory the leak
// checker then cannot attribute.
void StartSane() {
  // The function-local static runs sane_init once; when it throws, the static stays uninitialised
  // and the next call tries again.
  static const bool started = [] {
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) throw std::runtime_error("SANE cannot start");
    return true;
  }();
  (void)started;
}

[[noreturn]] void ThrowSaneError(const std::string& step, SANE_Status status) {
  throw std::runtime_error(step + " failed: " + sane_strstatus(status));
}

// Integer weights summing to 1000, so white (255, 255, 255) gives 255 and the result stays within
// 0-255.
std::uint8_t Luma(int r, int g, int b) { return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b) / 1000); }

// One frame as SANE delivers it, turned into a page: one-bit grey frames are ink = 1 already,
// deeper grey and colour frames are reduced to grey and binarised.
BilevelPage PageFromFrame(const SANE_Parameters& p, const std::vector<std::uint8_t>& data, int dpi) {
  const int bpl = p.bytes_per_line;
  // When SANE reports the line count as unknown, it comes from the bytes received, e.g. 10000
  // bytes at 250 per line give 40 lines.
  const int lines = p.lines > 0 ? p.lines : static_cast<int>(data.size() / static_cast<std::size_t>(bpl));
  // Bytes beyond lines times bytes_per_line are ignored; too few reject the page.
  if (bpl <= 0 || p.pixels_per_line <= 0 || data.size() < static_cast<std::size_t>(bpl) * lines)
    throw std::runtime_error("Scanner delivered an incomplete page");
  const int width = p.pixels_per_line;

  if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
    BilevelPage page(width, lines, dpi);
    // Clears the bits past the last pixel in each row's final byte; e.g. width 1001: 1001 % 8 is
    // 1, and 0xFF << 7 cut to a byte gives 0x80, keeping only the top bit.
    const auto mask = static_cast<std::uint8_t>(width % 8 == 0 ? 0xFF : 0xFF << (8 - width % 8));
    for (int y = 0; y < lines; ++y) {
      // Only page.stride() bytes of each SANE row are copied.
      std::memcpy(page.bits.data() + static_cast<std::size_t>(y) * page.stride(),
                  data.data() + static_cast<std::size_t>(y) * bpl, static_cast<std::size_t>(page.stride()));
      page.bits[static_cast<std::size_t>(y + 1) * page.stride() - 1] &= mask;
    }
    return page;
  }
  const bool rgb = p.format == SANE_FRAME_RGB;
  // Only grey or RGB frames of depth 8 or 16 get past here; separate red, green and blue frames
  // are refused.
  if ((p.format != SANE_FRAME_GRAY && !rgb) || (p.depth != 8 && p.depth != 16))
    throw std::runtime_error("Scanner frame format not supported (format " + std::to_string(p.format) +
                             ", depth " + std::to_string(p.depth) + ")");
  const int channels = rgb ? 3 : 1, bytesPerSample = p.depth / 8;
  GreyImage grey{width, lines, dpi, {}};
  grey.samples.resize(static_cast<std::size_t>(width) * lines);
  for (int y = 0; y < lines; ++y) {
    const std::uint8_t* row = data.data() + static_cast<std::size_t>(y) * bpl;
    for (int x = 0; x < width; ++x) {
      // 16-bit samples come in the machine's byte order; the high byte is enough to binarise.
      auto sample = [&](int c) {
        const std::uint8_t* at = row + (static_cast<std::size_t>(x) * channels + c) * bytesPerSample;
        if (bytesPerSample == 1) return int{*at};
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v >> 8;
      };
      grey.samples[static_cast<std::size_t>(y) * width + x] =
          rgb ? Luma(sample(0), sample(1), sample(2)) : static_cast<std::uint8_t>(sample(0));
    }
  }
  return Binarise(grey);
}

}  // namespace

std::vector<ScannerDevice> ListSaneDevices() {
  StartSane();
  const SANE_Device** devices = nullptr;
  // SANE_FALSE lists network devices as well as local ones.
  const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
  if (status != SANE_STATUS_GOOD) ThrowSaneError("Listing scanners", status);
  std::vector<ScannerDevice> out;
  for (; devices && *devices; ++devices) {
    const SANE_Device* d = *devices;
    // The name is what sane_open later takes; the rest is joined for display.
    out.push_back({d->name, std::string(d->vendor) + " " + d->model + " (" + d->type + ")"});
  }
  return out;
}

SaneScanner::SaneScanner(ScannedPageTray& tray, std::string deviceName, DevicePicker picker)
    : tray_(tray), deviceName_(std::move(deviceName)), picker_(std::move(picker)) {}

SaneScanner::~SaneScanner() { CloseScanner(); }

void SaneScanner::PrepareScanner() { StartSane(); }

void SaneScanner::OpenScanner() {
  if (hung_) throw std::runtime_error(kHungMessage);
  StartSane();
  // A handle from an earlier open is released first.
  CloseScanner();
  std::string name = deviceName_;
  // An empty device name takes the first listed device at each open without storing it.
  if (name.empty()) {
    const auto devices = ListSaneDevices();
    if (devices.empty()) throw std::runtime_error("No scanner found");
    name = devices.front().name;
  }
  SANE_Handle handle = nullptr;
  const SANE_Status status = sane_open(name.c_str(), &handle);
  if (status != SANE_STATUS_GOOD) ThrowSaneError("Opening scanner " + name, status);
  handle_ = handle;
  // Settings recorded before the open reach the device here.
  ApplySettings();
}

void SaneScanner::ApplySettings() {
  // Before OpenScanner the setters only record settings_.
  if (!handle_) return;
  SaneOptions options(static_cast<SANE_Handle>(handle_));
  // Mode first: it decides which depths and resolutions the device then offers.
  if (settings_.bilevel) {
    // A line-art mode is tried first; failing that, grey at a depth of one bit. The fallback's
    // results are ignored, since the device may lack either option.
    if (!options.SetFirstOffered(SANE_NAME_SCAN_MODE, {"Lineart", "Binary", "Black & White", "Halftone"})) {
      options.SetFirstOffered(SANE_NAME_SCAN_MODE, {"Gray", "Grayscale"});
      options.SetNumber(SANE_NAME_BIT_DEPTH, 1);
    }
  } else {
    options.SetFirstOffered(SANE_NAME_SCAN_MODE, {"Gray", "Grayscale"});
    options.SetNumber(SANE_NAME_BIT_DEPTH, 8);
  }
  if (settings_.useFeeder) {
    std::vector<std::string> feeders = {"ADF", "ADF Front", "Automatic Document Feeder", "Document Feeder"};
    // The duplex names go first, so {"ADF Duplex", "Duplex", "ADF", ...} prefers a duplex feeder
    // over the front-only names.
    if (settings_.sides == 1) feeders.insert(feeders.begin(), {"ADF Duplex", "Duplex"});
    options.SetFirstOffered(SANE_NAME_SCAN_SOURCE, feeders);
  } else {
    options.SetFirstOffered(SANE_NAME_SCAN_SOURCE, {"Flatbed", "Normal"});
  }
  options.SetNumber(SANE_NAME_SCAN_RESOLUTION, settings_.dpi);
  const auto xRange = options.Range(SANE_NAME_SCAN_BR_X), yRange = options.Range(SANE_NAME_SCAN_BR_Y);
  options.SetNumber(SANE_NAME_SCAN_TL_X, 0);
  options.SetNumber(SANE_NAME_SCAN_TL_Y, 0);
  // The area is set only when both bottom-right options report a range; otherwise the device keeps
  // its own.
  if (xRange && yRange) {
    const bool a4 = settings_.pageSize == 1;
    // The whole area is the range maximum; the A4 values are clamped by SetNumber to a smaller
    // device's range.
    options.SetNumber(SANE_NAME_SCAN_BR_X, a4 ? kA4WidthMm : xRange->second);
    options.SetNumber(SANE_NAME_SCAN_BR_Y, a4 ? kA4HeightMm : yRange->second);
  }
}

void SaneScanner::SetScanResolution(int dotsPerInch) {
  if (dotsPerInch <= 0) throw std::invalid_argument("Invalid scan resolution " + std::to_string(dotsPerInch));
  settings_.dpi = dotsPerInch;
  ApplySettings();
}

void SaneScanner::SetScanOptionA(bool on) {
  settings_.useFeeder = on;
  ApplySettings();
}

void SaneScanner::SetScanOptionB(bool on) {
  settings_.bilevel = on;
  ApplySettings();
}

void SaneScanner::SetScanOptionC(int value) {
  settings_.pageSize = value;
  ApplySettings();
}

void SaneScanner::SetScanOptionD(int value) {
  settings_.sides = value;
  ApplySettings();
}

// The mode argument is ignored.
int SaneScanner::AcquirePage(int) {
  if (hung_) throw std::runtime_error(kHungMessage);
  if (!handle_) throw std::logic_error("Scanner not open");
  auto* handle = static_cast<SANE_Handle>(handle_);
  // Filled on the reading thread, which keeps its own share: when the device hangs, that thread
  // is left running after this call.
  struct Frame {
    bool none = false;  // no sheet, or the scan was cancelled
    SANE_Parameters parameters{};
    std::vector<std::uint8_t> data;
  };
  // Shared with the lambda so the frame stays alive if the worker thread outlives this call.
  auto frame = std::make_shared<Frame>();
  const auto readFrame = [frame, handle](DeviceProgress& progress) {
    SANE_Status status = sane_start(handle);
    progress.Moved();
    // No documents or a cancel ends the run without an error: AcquirePage then returns 0.
    if (status == SANE_STATUS_NO_DOCS || status == SANE_STATUS_CANCELLED) {
      frame->none = true;
      return;
    }
    if (status != SANE_STATUS_GOOD) ThrowSaneError("Scanning", status);
    status = sane_get_parameters(handle, &frame->parameters);
    if (status != SANE_STATUS_GOOD) ThrowSaneError("Scanning", status);
    const auto& expected = frame->parameters;
    // Reserves the expected size only when the line count is known; otherwise the buffer grows as
    // data arrives.
    frame->data.reserve(expected.lines > 0 ? static_cast<std::size_t>(expected.lines) * expected.bytes_per_line : 0);
    std::vector<SANE_Byte> buffer(64 * 1024);
    ReadUntilEnded(
        [&]() -> DeviceRead {
          SANE_Int length = 0;
          // Each read takes up to 64 KiB; end of file ends the frame and a cancel marks it empty.
          const SANE_Status read = sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
          if (read == SANE_STATUS_EOF) return {.ended = true};
          if (read == SANE_STATUS_CANCELLED) {
            frame->none = true;
            return {.ended = true};
          }
          if (read != SANE_STATUS_GOOD) ThrowSaneError("Scanning", read);
          // A negative length is taken as zero bytes.
          const auto bytes = static_cast<std::size_t>(std::max<SANE_Int>(length, 0));
          frame->data.insert(frame->data.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes));
          return {.bytes = bytes};
        },
        progress);
    if (frame->none) return;
    // Lines that fail to arrive give a shorter page; parameters read after the frame are final.
    sane_get_parameters(handle, &frame->parameters);
  };
  // WaitForDevice runs readFrame with the wait hook and limits, and is handed sane_cancel as the
  // way to stop the read.
  switch (WaitForDevice(readFrame, [handle] { sane_cancel(handle); }, waitHook_, limits_)) {
    case DeviceWaitOutcome::kHung:
      hung_ = true;
      handle_ = nullptr;  // still in the reading thread's hands: never closed
      throw std::runtime_error(kHungMessage);
    // After a stall the handle stays open and hung_ stays false, so the next AcquirePage can try
    // again.
    case DeviceWaitOutcome::kStalled:
      throw std::runtime_error("The scanner sent nothing for " +
                               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limits_.stall).count()) +
                               " seconds, so the page was cancelled. Check the scanner for a paper jam, then scan again.");
    case DeviceWaitOutcome::kDone:
      break;
  }
  if (frame->none) return 0;
  // The page gets the requested dpi, not one read from the device; the tray's positive number is
  // returned.
  return tray_.Put(PageFromFrame(frame->parameters, frame->data, settings_.dpi));
}

void SaneScanner::CloseScanner() {
  if (!handle_) return;
  auto* handle = static_cast<SANE_Handle>(handle_);
  // A frame in progress is cancelled before closing; clearing handle_ makes a second call do
  // nothing.
  sane_cancel(handle);
  sane_close(handle);
  handle_ = nullptr;
}

void SaneScanner::ChooseScanner(int) {
  // Without a picker, or when the operator cancels, the device name stays; a new name takes effect
  // at the next OpenScanner.
  if (!picker_) return;
  if (auto chosen = picker_(ListSaneDevices())) deviceName_ = *chosen;
}

}  // namespace wexa::adapters
