#pragma once
// The application's default error report: an error that a handler does not catch ends that
// handler and is shown to the operator in a message box with its text; the program goes on.

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace wexa {
class ActivityLog;
}

namespace wexa::ui {

// The report is also written to log when one is given.
void ShowDefaultErrorReport(QWidget* parent, const QString& text, ActivityLog* log = nullptr);

// Runs handler; an exception it raises is reported and swallowed. Returns false after an error.
bool RunReportingErrors(QWidget* parent, const std::function<void()>& handler, ActivityLog* log = nullptr);

}  // namespace wexa::ui
