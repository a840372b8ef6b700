#pragma once
// "Assign Number" (`AssignNumberDialog`): a form's new system number, asked by the forms list.

#include "number_dialog_window.h"

namespace wexa::ui {

class AssignNumberDialog : public NumberDialogWindow {
  Q_OBJECT
 public:
  AssignNumberDialog(OperatorUi& ui, QWidget* parent);

  // Opens with the form's current number in the field, selected for typing over.
  NumberDialogResult Run(const QString& formCaption, const QString& number);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace wexa::ui
