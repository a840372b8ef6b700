/*
 * Writes each message or question to the activity log under "message" before it is shown, and each
 * answer once the dialog returns.
 */
#include "core/logged_operator_ui.h"

namespace wexa {

namespace {

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Closed: return "closed";
  }
  // Reached only for a value outside the five named answers; the log line then reads "Answer: ?".
  return "?";
}

}  // namespace

void LoggedOperatorUi::ShowMessage(const std::string& text) {
  log_.Write("message", text);
  shown_.ShowMessage(text);
}

Answer LoggedOperatorUi::AskYesNo(const std::string& text) {
  log_.Write("message", "Question: " + text);
  // The question is logged before this call, so it stays in the log even when the dialog raises.
  const Answer answer = shown_.AskYesNo(text);
  log_.Write("message", std::string("Answer: ") + AnswerName(answer));
  return answer;
}

Answer LoggedOperatorUi::AskOkCancel(const std::string& text) {
  log_.Write("message", "Question: " + text);
  const Answer answer = shown_.AskOkCancel(text);
  log_.Write("message", std::string("Answer: ") + AnswerName(answer));
  return answer;
}

}  // namespace wexa
