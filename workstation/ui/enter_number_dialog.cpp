/*
 * Enter Number dialog: the shared number dialog window with its own title, button text and size.
 */
#include "enter_number_dialog.h"

namespace wexa::ui {

EnterNumberDialog::EnterNumberDialog(OperatorUi& ui, QWidget* parent)
    : NumberDialogWindow(ui, QStringLiteral("Enter Number"), QStringLiteral("Scan"), QSize(202, 125), parent) {
  setObjectName(QStringLiteral("enterNumberDialog"));
}

}  // namespace wexa::ui
