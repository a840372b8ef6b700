#pragma once
// "Enter Number" (`TfrmManScan`): the system number of a form scanned without recognition. The
// field keeps the number typed last time.

#include "number_dialog_window.h"

namespace wexa::ui {

class TfrmManScan : public NumberDialogWindow {
  Q_OBJECT
 public:
  TfrmManScan(OperatorUi& ui, QWidget* parent);
};

}  // namespace wexa::ui
