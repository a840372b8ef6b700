/*
 * Implements the scripted operator. Each prompt is logged with a fixed prefix and answered from
 * its own queue through TakeOr, with a default once the queue is empty. Messages, questions and
 * status texts are also kept in fields for direct checks. Window, focus, pause and message-pump
 * calls only log.
 */
#include "support/recording_operator.h"

namespace wexa::testing {

namespace {

// "?" covers a value outside the enumerators.
const char* WindowName(Window window) {
  switch (window) {
    case Window::Application: return "Application";
    case Window::MainWindow: return "MainWindow";
    case Window::ZoneDialog: return "ZoneDialog";
    case Window::PageViewer: return "PageViewer";
  }
  return "?";
}

// Moves out and pops the front answer. An empty queue gives the fallback and stays untouched: with
// yesNoAnswers holding No and defaultYesNo Yes, the first question gets No and every later one
// Yes.
template <typename T>
T TakeOr(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T next = std::move(queue.front());
  queue.pop_front();
  return next;
}

}  // namespace

void RecordingOperator::ShowMessage(const std::string& text) {
  messages.push_back(text);
  log_.Add("MESSAGE " + text);
}

Answer RecordingOperator::AskYesNo(const std::string& text) {
  // Yes/no and OK/cancel questions share one vector, in the order asked.
  questions.push_back(text);
  log_.Add("YESNO " + text);
  return TakeOr(yesNoAnswers, defaultYesNo);
}

Answer RecordingOperator::AskOkCancel(const std::string& text) {
  questions.push_back(text);
  log_.Add("OKCANCEL " + text);
  return TakeOr(okCancelAnswers, defaultOkCancel);
}

void RecordingOperator::SetStatusText(const std::string& text) {
  // statusText holds only the latest text; statusTexts keeps every one.
  statusText = text;
  statusTexts.push_back(text);
  log_.Add("STATUS " + text);
}

void RecordingOperator::SetStatusVisible(bool visible) {
  statusVisible = visible;
  log_.Add(std::string("STATUS-VISIBLE ") + (visible ? "1" : "0"));
}

void RecordingOperator::ProcessMessages() { log_.Add("PROCESS"); }
void RecordingOperator::Pause(int milliseconds) { log_.Add("PAUSE " + std::to_string(milliseconds)); }
void RecordingOperator::Focus(std::string_view control) { log_.Add("FOCUS " + std::string(control)); }
void RecordingOperator::BringToFront(Window window) { log_.Add(std::string("FRONT ") + WindowName(window)); }
void RecordingOperator::RestoreMainWindow() { log_.Add("RESTORE"); }
void RecordingOperator::CloseMainWindow() { log_.Add("CLOSE"); }

NumberDialogResult RecordingOperator::NextNumberDialogResult() {
  // Both number dialogs draw from this one queue, so results are used in the order the dialogs
  // appear, whichever kind; NumberDialogResult{} answers once it is empty.
  return TakeOr(numberDialogResults, NumberDialogResult{});
}

NumberDialogResult RecordingOperator::ShowAssignNumber(const std::string& formCaption, const std::string& systemNumber) {
  log_.Add("ASSIGN-NUMBER " + formCaption + " [" + systemNumber + "]");
  return NextNumberDialogResult();
}

NumberDialogResult RecordingOperator::ShowEnterNumber(const std::string& formCaption) {
  log_.Add("ENTER-NUMBER " + formCaption);
  return NextNumberDialogResult();
}

std::optional<BrowsedFolder> RecordingOperator::BrowseForFolder(const std::filesystem::path& start) {
  log_.Add("BROWSE " + start.string());
  // An empty optional stands for a cancelled browse.
  return TakeOr(browsedFolders, std::optional<BrowsedFolder>{});
}

}  // namespace wexa::testing
