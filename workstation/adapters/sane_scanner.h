#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/imaging.h"
#include "device_wait.h"
#include "scan_settings.h"
#include "scanned_page_tray.h"

namespace wexa::adapters {

struct ScannerDevice {
  std::string name;         // SANE's device name, e.g. "test:0"
  std::string description;  // vendor, model and type for the operator
};

// The SANE devices present now. Starts SANE on first use.
std::vector<ScannerDevice> ListSaneDevices();

// A scanner driven through SANE. Each AcquirePage starts one frame; with the feeder selected
// the device feeds the next sheet, and SANE's "no documents" ends the run (AcquirePage 0), as
// does a cancelled scan. Grey and colour frames are binarised on arrival; one-bit frames are
// taken as they come.
//
// A page is read on a thread of its own while the caller's thread runs the wait hook, so the
// window never freezes on a slow or stuck device. A device that sends nothing for the stall limit
// has its page cancelled (AcquirePage raises); one that does not even end the cancelled page is
// given up for the rest of the program's run, since its driver still holds the device.
class SaneScanner : public ScanningControl {
 public:
  // Asked by ChooseScanner with the devices present; returns the chosen device's name or
  // nothing when the operator cancels. The windows supply the dialog.
  using DevicePicker = std::function<std::optional<std::string>(const std::vector<ScannerDevice>&)>;

  // An empty device name means the first device SANE lists when the scanner opens.
  SaneScanner(ScannedPageTray& tray, std::string deviceName = {}, DevicePicker picker = {});
  ~SaneScanner() override;
  SaneScanner(const SaneScanner&) = delete;
  SaneScanner& operator=(const SaneScanner&) = delete;

  void PrepareScanner() override;
  void OpenScanner() override;  // raises when the device is missing or busy
  void SetScannerUiHidden(bool hidden) override { settings_.uiHidden = hidden; }
  void SetScanResolution(int dotsPerInch) override;
  void SetScanOptionA(bool on) override;
  void SetScanOptionB(bool on) override;
  void SetScanOptionC(int value) override;
  void SetScanOptionD(int value) override;
  int AcquirePage(int mode) override;
  void CloseScanner() override;
  void ChooseScanner(int mode) override;

  // Called about every 40 ms while a page is read (the window's message loop).
  void SetWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }
  void SetLimits(DeviceWaitLimits limits) { limits_ = limits; }

  const std::string& deviceName() const { return deviceName_; }
  const ScanSettings& settings() const { return settings_; }

 private:
  void ApplySettings();

  ScannedPageTray& tray_;
  std::string deviceName_;
  DevicePicker picker_;
  ScanSettings settings_;
  void* handle_ = nullptr;  // SANE_Handle
  std::function<void()> waitHook_;
  DeviceWaitLimits limits_;
  bool hung_ = false;

  static constexpr const char* kHungMessage =
      "The scanner no longer answers. Switch it off and on, then start the program again.";
};

}  // namespace wexa::adapters
