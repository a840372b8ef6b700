#pragma once
// The operator, scripted: answers questions and dialogs from queues and records everything the
// workflow shows, in the shared log ("MESSAGE text", "YESNO text", "OKCANCEL text", "STATUS text",
// "STATUS-VISIBLE 1", "PROCESS", "PAUSE 1000", "FOCUS zoneName", "FRONT ZoneDialog", "RESTORE", "CLOSE",
// "ASSIGN-NUMBER formCaption [systemNumber]", "ENTER-NUMBER formCaption", "BROWSE start").

#include <deque>
#include <string>
#include <vector>

#include "core/operator_ui.h"
#include "support/call_log.h"

namespace wexa::testing {

// A number dialog's answer as a case table writes it; queued as a NumberDialogResult.
struct TypedNumber {
  bool accepted = false;
  const char* number = "";
};

class RecordingOperator : public OperatorUi {
 public:
  explicit RecordingOperator(CallLog& log) : log_(log) {}

  // Scripted answers, used in order; when a queue is empty the default answers.
  std::deque<Answer> yesNoAnswers;
  std::deque<Answer> okCancelAnswers;
  Answer defaultYesNo = Answer::Yes;
  Answer defaultOkCancel = Answer::Ok;
  std::deque<NumberDialogResult> numberDialogResults;   // default: not accepted
  std::deque<std::optional<BrowsedFolder>> browsedFolders;  // default: cancelled

  // What the operator saw.
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> statusTexts;  // every text set, in order
  std::string statusText;
  bool statusVisible = true;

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
  NumberDialogResult NextNumberDialogResult();

  CallLog& log_;
};

}  // namespace wexa::testing
