#pragma once
// The operator as the core talks to them, over Qt's message boxes, the number dialogs, the folder
// browser and the main window's status line.

#include <QString>

#include "core/operator_ui.h"

class QWidget;

namespace wexa::ui {

class MainWindow;
class ZoneSetupDialog;
class AssignNumberDialog;
class EnterNumberDialog;

class QtOperatorUi : public OperatorUi {
 public:
  // pauseScale shortens the workflow's blocking pauses (tests); 1 in the program.
  explicit QtOperatorUi(double pauseScale = 1.0) : pauseScale_(pauseScale) {}

  // The windows, once created (the core speaks to the operator only after start-up).
  void Attach(MainWindow* main, ZoneSetupDialog* zoneDialog, AssignNumberDialog* assignNumberDialog, EnterNumberDialog* enterNumberDialog);

  void ShowMessage(const std::string& text) override;
  Answer AskYesNo(const std::string& text) override;
  Answer AskOkCancel(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetStatusVisible(bool visible) override;
  void ProcessMessages() override;
  void Pause(int milliseconds) override;
  void Focus(std::string_view control) override;
  void BringToFront(Window window) override;
  void RestoreMainWindow() override;
  void CloseMainWindow() override;
  NumberDialogResult ShowAssignNumber(const std::string& formCaption, const std::string& systemNumber) override;
  NumberDialogResult ShowEnterNumber(const std::string& formCaption) override;
  std::optional<BrowsedFolder> BrowseForFolder(const std::filesystem::path& start) override;

 private:
  // The window a box belongs to: the open dialog, or the main window.
  QWidget* boxParent() const;

  double pauseScale_;
  MainWindow* main_ = nullptr;
  ZoneSetupDialog* zoneDialog_ = nullptr;
  AssignNumberDialog* assignNumberDialog_ = nullptr;
  EnterNumberDialog* enterNumberDialog_ = nullptr;
};

}  // namespace wexa::ui
