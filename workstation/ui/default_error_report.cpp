/*
 * Reports errors in a modal critical box titled with the application name, logging them first when
 * a log is given. RunReportingErrors wraps a handler so that any exception it throws ends in that
 * box.
 */
#include "default_error_report.h"

#include <QApplication>
#include <QMessageBox>

#include "core/activity_log.h"

namespace wexa::ui {

void ShowDefaultErrorReport(QWidget* parent, const QString& text, ActivityLog* log) {
  if (log) log->Write("message", "Error: " + text.toStdString());
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("DefaultErrorReport"));
  box.exec();
}

bool RunReportingErrors(QWidget* parent, const std::function<void()>& handler, ActivityLog* log) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowDefaultErrorReport(parent, QString::fromStdString(error.what()), log);
  } catch (...) {
    // Exceptions not derived from std::exception carry no text, so a fixed message is shown
    // instead.
    ShowDefaultErrorReport(parent, QStringLiteral("Unknown error."), log);
  }
  return false;
}

}  // namespace wexa::ui
