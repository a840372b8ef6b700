#pragma once

#include <filesystem>

#include "core/imaging.h"
#include "scan_settings.h"
#include "scanned_page_tray.h"

namespace wexa::adapters {

// A virtual sheet feeder over a folder: each AcquirePage delivers the next picture file of the
// folder (TIFF, PNG, PBM and the other kinds ReadPageFile() reads), in name order, and moves it
// into the subfolder "fed", so the folder empties as a real feeder does and a page is never
// delivered twice; nothing is deleted. Pages whose file gives no resolution get the scan
// resolution. The workstation uses it where no scanner is attached.
class FolderFeeder : public ScanningControl {
 public:
  FolderFeeder(std::filesystem::path folder, ScannedPageTray& tray);

  void PrepareScanner() override;
  void OpenScanner() override;  // raises when the folder is missing
  void SetScannerUiHidden(bool hidden) override { settings_.uiHidden = hidden; }
  void SetScanResolution(int dotsPerInch) override;
  void SetScanOptionA(bool on) override { settings_.useFeeder = on; }
  void SetScanOptionB(bool on) override { settings_.bilevel = on; }
  void SetScanOptionC(int value) override { settings_.pageSize = value; }
  void SetScanOptionD(int value) override { settings_.sides = value; }
  // Raises std::runtime_error naming a file that is not a readable picture, and leaves it in
  // the folder, as a jammed sheet stays in the feeder.
  int AcquirePage(int mode) override;
  void CloseScanner() override;
  void ChooseScanner(int mode) override;

  const std::filesystem::path& folder() const { return folder_; }
  const ScanSettings& settings() const { return settings_; }
  static constexpr const char* kFedFolder = "fed";

 private:
  std::filesystem::path folder_;
  ScannedPageTray& tray_;
  ScanSettings settings_;
  bool open_ = false;
};

}  // namespace wexa::adapters
