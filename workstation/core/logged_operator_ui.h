/*
 * Wraps another OperatorUi and an ActivityLog, both held by reference. Only ShowMessage, AskYesNo
 * and AskOkCancel write log lines. Every other call forwards to the wrapped interface unchanged,
 * with nothing logged.
 */
#pragma once
// The operator seam with every message and question written to the activity log as it is shown,
// and the answer given. Everything else passes through unchanged.

#include "core/activity_log.h"
#include "core/operator_ui.h"

namespace wexa {

class LoggedOperatorUi : public OperatorUi {
 public:
  // Only references are stored, so the wrapped interface and the log must outlive this object.
  LoggedOperatorUi(OperatorUi& shown, ActivityLog& log) : shown_(shown), log_(log) {}

  void ShowMessage(const std::string& text) override;
  Answer AskYesNo(const std::string& text) override;
  Answer AskOkCancel(const std::string& text) override;

  // Status text is not logged.
  void SetStatusText(const std::string& text) override { shown_.SetStatusText(text); }
  void SetStatusVisible(bool visible) override { shown_.SetStatusVisible(visible); }
  void ProcessMessages() override { shown_.ProcessMessages(); }
  void Pause(int milliseconds) override { shown_.Pause(milliseconds); }
  void Focus(std::string_view control) override { shown_.Focus(control); }
  void BringToFront(Window window) override { shown_.BringToFront(window); }
  void RestoreMainWindow() override { shown_.RestoreMainWindow(); }
  void CloseMainWindow() override { shown_.CloseMainWindow(); }
  // The number dialog and folder browsing results are returned as given and leave no log line.
  NumberDialogResult ShowAssignNumber(const std::string& formCaption, const std::string& systemNumber) override {
    return shown_.ShowAssignNumber(formCaption, systemNumber);
  }
  NumberDialogResult ShowEnterNumber(const std::string& formCaption) override { return shown_.ShowEnterNumber(formCaption); }
  std::optional<BrowsedFolder> BrowseForFolder(const std::filesystem::path& start) override {
    return shown_.BrowseForFolder(start);
  }

 private:
  OperatorUi& shown_;
  ActivityLog& log_;
};

}  // namespace wexa
