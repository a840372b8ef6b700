#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/imaging.h"
#include "scan_settings.h"
#include "scanned_page_tray.h"

namespace wexa::adapters {

struct ScannerDevice {
  std::string name;         // SANE's device name, e.g. "test:0"
  std::string description;  // vendor, model and type for the operator
};

// The SANE devices present now. Starts SANE on first use.
std::vector<ScannerDevice> listSaneDevices();

// A scanner driven through SANE. Each AcquirePage starts one frame; with the feeder selected
// the device feeds the next sheet, and SANE's "no documents" ends the run (AcquirePage 0), as
// does a cancelled scan. Grey and colour frames are binarised on arrival; one-bit frames are
// taken as they come.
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

  const std::string& deviceName() const { return deviceName_; }
  const ScanSettings& settings() const { return settings_; }

 private:
  void applySettings();

  ScannedPageTray& tray_;
  std::string deviceName_;
  DevicePicker picker_;
  ScanSettings settings_;
  void* handle_ = nullptr;  // SANE_Handle
};

}  // namespace wexa::adapters
