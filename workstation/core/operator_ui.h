#pragma once
// The operator as the workflow talks to them: message boxes, questions, the status line `statusLabel`,
// the number dialogs and the folder browser. The windows (ui/) implement it; the tests record it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wexa {

// The answer to a question. Closed: the box was closed without pressing one of its buttons.
enum class Answer { Yes, No, Ok, Cancel, Closed };

// The result of a number dialog (`AssignNumberDialog` "Assign Number", `EnterNumberDialog` "Enter Number").
// accepted is true only after the dialog's Save/Scan button; systemNumber is the field's text as typed.
struct NumberDialogResult {
  bool accepted = false;
  std::string systemNumber;
};

// A folder chosen in the folder browser: its full path and the name the browser shows for it.
struct BrowsedFolder {
  std::filesystem::path path;
  std::string displayName;
};

enum class Window { Application, MainWindow, ZoneDialog, PageViewer };

class OperatorUi {
 public:
  virtual ~OperatorUi() = default;

  virtual void ShowMessage(const std::string& text) = 0;
  virtual Answer AskYesNo(const std::string& text) = 0;        // Yes, No or Closed
  virtual Answer AskOkCancel(const std::string& text) = 0;     // Ok, Cancel or Closed

  // The status line `statusLabel`.
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetStatusVisible(bool visible) = 0;

  // Lets the window handle pending messages (repaint, operator input) between long steps. The
  // windows also refresh their widgets from the core's models here.
  virtual void ProcessMessages() = 0;
  // A pause that blocks the window, as the workflow's fixed waits do.
  virtual void Pause(int milliseconds) = 0;

  // Puts the keyboard focus on a control, named as the component is ("zoneName", "testCourt").
  virtual void Focus(std::string_view control) = 0;
  virtual void BringToFront(Window window) = 0;
  // Sets the main window to its normal state and restores the application from a minimised state.
  virtual void RestoreMainWindow() = 0;
  // Closes the main window through its normal close (the close question included).
  virtual void CloseMainWindow() = 0;

  // The number dialogs, shown modally; formCaption is the caption set before showing.
  // systemNumber: the number the "Assign Number" field shows when it opens (the form's current number).
  virtual NumberDialogResult ShowAssignNumber(const std::string& formCaption, const std::string& systemNumber) = 0;   // AssignNumberDialog
  virtual NumberDialogResult ShowEnterNumber(const std::string& formCaption) = 0;    // EnterNumberDialog

  // The folder browser, opened with start selected; nothing when the operator cancels.
  virtual std::optional<BrowsedFolder> BrowseForFolder(const std::filesystem::path& start) = 0;
};

}  // namespace wexa
