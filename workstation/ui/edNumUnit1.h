#pragma once
// "Assign Number" (`TfrmEdNum`): a form's new system number, asked by the forms list.

#include "number_dialog_window.h"

namespace wexa::ui {

class TfrmEdNum : public NumberDialogWindow {
  Q_OBJECT
 public:
  TfrmEdNum(OperatorUi& ui, QWidget* parent);

  // Opens with the form's current number in the field, selected for typing over.
  NumberDialogResult Run(const QString& lxPool, const QString& number);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace wexa::ui
