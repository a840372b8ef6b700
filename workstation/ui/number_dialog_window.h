#pragma once
// The number dialog shared by "Assign Number" (`TfrmEdNum`) and "Enter Number" (`TfrmManScan`):
// the form's court and pool, the system number field and two buttons. It is created once and
// reused; the field keeps its text between uses.
//
// Accepted is true only after Button1 accepted the number. Closing the dialog any other way (the
// close box, Escape) counts as "Cancel", so a close never starts a scan or renames files on the
// strength of an earlier use.

#include <QDialog>

#include "core/operator_ui.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wexa::ui {

class NumberDialogWindow : public QDialog {
  Q_OBJECT
 public:
  NumberDialogWindow(OperatorUi& ui, const QString& caption, const QString& button1Caption, QSize clientSize,
                     QWidget* parent);

  // Shows the dialog modally with lxPool as its caption label; the field keeps its text.
  NumberDialogResult Run(const QString& lxPool);

  QLabel* lxPool;
  QLabel* LMDSimpleLabel1;
  QLineEdit* edNum;
  QPushButton* Button1;
  QPushButton* Button2;
  bool Accepted = false;

 private:
  void Button1Click();
  void Button2Click();

  OperatorUi& ui_;
};

}  // namespace wexa::ui
