/*
 * Assign Number dialog built on the shared number dialog window. It fills the field with the
 * form's current number and selects it on each showing, so typing replaces it.
 */
#include "edNumUnit1.h"

#include <QLineEdit>

namespace wexa::ui {

TfrmEdNum::TfrmEdNum(OperatorUi& ui, QWidget* parent)
    : NumberDialogWindow(ui, QStringLiteral("Assign Number"), QStringLiteral("Save"), QSize(208, 127), parent) {
  setObjectName(QStringLiteral("frmEdNum"));
}

NumberDialogResult TfrmEdNum::Run(const QString& lxPool, const QString& number) {
  edNum->setText(number);
  return NumberDialogWindow::Run(lxPool);
}

void TfrmEdNum::showEvent(QShowEvent* event) {
  NumberDialogWindow::showEvent(event);
  edNum->setFocus();
  edNum->selectAll();
}

}  // namespace wexa::ui
