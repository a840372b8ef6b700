/*
 * Shows the shared number dialog titled "Assign Number" with a Save button: Run puts the form's
 * current number in the field, and showEvent focuses and selects it, so typing replaces the
 * number.
 */
#include "assign_number_dialog.h"

#include <QLineEdit>

namespace wexa::ui {

AssignNumberDialog::AssignNumberDialog(OperatorUi& ui, QWidget* parent)
    : NumberDialogWindow(ui, QStringLiteral("Assign Number"), QStringLiteral("Save"), QSize(208, 127), parent) {
  setObjectName(QStringLiteral("assignNumberDialog"));
}

NumberDialogResult AssignNumberDialog::Run(const QString& formCaption, const QString& number) {
  // The number is placed in the field before the base Run shows the dialog.
  systemNumber->setText(number);
  return NumberDialogWindow::Run(formCaption);
}

void AssignNumberDialog::showEvent(QShowEvent* event) {
  NumberDialogWindow::showEvent(event);
  // Focus and selection are applied each time the dialog is shown, after the base handler has run.
  systemNumber->setFocus();
  systemNumber->selectAll();
}

}  // namespace wexa::ui
