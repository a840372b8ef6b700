#include "default_error_report.h"

#include <QApplication>
#include <QMessageBox>

namespace wexa::ui {

void ShowDefaultErrorReport(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("DefaultErrorReport"));
  box.exec();
}

bool RunReportingErrors(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowDefaultErrorReport(parent, QString::fromStdString(error.what()));
  } catch (...) {
    ShowDefaultErrorReport(parent, QStringLiteral("Unknown error."));
  }
  return false;
}

}  // namespace wexa::ui
