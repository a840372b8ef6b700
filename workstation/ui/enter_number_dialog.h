#pragma once
// "Enter Number" (`EnterNumberDialog`): the system number of a form scanned without recognition. The
// field keeps the number typed last time.

#include "number_dialog_window.h"

namespace wexa::ui {

class EnterNumberDialog : public NumberDialogWindow {
  Q_OBJECT
 public:
  EnterNumberDialog(OperatorUi& ui, QWidget* parent);
};

}  // namespace wexa::ui
