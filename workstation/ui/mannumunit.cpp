/*
 * The shared number dialog, set up as "Enter Number" with a Scan button and fixed at 202 by 125.
 */
#include "mannumunit.h"

namespace wexa::ui {

TfrmManScan::TfrmManScan(OperatorUi& ui, QWidget* parent)
    : NumberDialogWindow(ui, QStringLiteral("Enter Number"), QStringLiteral("Scan"), QSize(202, 125), parent) {
  setObjectName(QStringLiteral("frmManScan"));
}

}  // namespace wexa::ui
