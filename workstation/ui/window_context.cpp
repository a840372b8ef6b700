/*
 * Routes one operator action through the busy guard and the default error report.
 */
#include "window_context.h"

#include <QApplication>
#include <QWidget>

#include "default_error_report.h"

namespace wexa::ui {

bool WindowContext::Route(const std::function<void()>& handler) {
  bool ok = false;
  {
    BusyGuard::Hold hold(guard);
    if (!hold.held()) return false;
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : reportParent;
    ok = RunReportingErrors(parent, handler, &ws.Log());
  }
  // Reached only when the guard was taken, and runs whether or not the handler failed.
  if (refreshWindows) refreshWindows();
  return ok;
}

}  // namespace wexa::ui
