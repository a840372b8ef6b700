#pragma once
// What every window of the program shares: the workstation core, the busy guard, the timings,
// and the routing of operator actions to core handlers.

#include <functional>

#include "busy_guard.h"
#include "core/workstation.h"

class QWidget;

namespace wexa::ui {

// The program's fixed delays. Tests shorten them; the program runs with these values.
struct Timings {
  int handoffTimerMs = 3000;       // first hand-off after the main window shows
  int closeTimerMs = 1000;       // closing after "Scanner not Online"
  double pauseScale = 1.0;   // the workflow's blocking pauses (500 to 2000 ms)
};

struct WindowContext {
  WindowContext(Workstation& workstation, Timings timings) : ws(workstation), timings(timings) {}

  // Runs the core handler of an operator action. While another action runs it does nothing and
  // returns false; an error the handler raises is shown by the default error report. Afterwards
  // every window shows the core's models again.
  bool Route(const std::function<void()>& handler);

  Workstation& ws;
  Timings timings;
  BusyGuard guard;
  std::function<void()> refreshWindows;  // set by the program once its windows exist
  QWidget* reportParent = nullptr;       // the main window
};

}  // namespace wexa::ui
