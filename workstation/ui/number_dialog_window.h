#pragma once
// The number dialog shared by "Assign Number" (`AssignNumberDialog`) and "Enter Number" (`EnterNumberDialog`):
// the form's court and pool, the system number field and two buttons. It is created once and
// reused; the field keeps its text between uses.
//
// accepted is true only after acceptButton accepted the number. Closing the dialog any other way (the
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

  // Shows the dialog modally with formCaption as its caption label; the field keeps its text.
  NumberDialogResult Run(const QString& formCaption);

  QLabel* formCaption;
  QLabel* numberLabel;
  QLineEdit* systemNumber;
  QPushButton* acceptButton;
  QPushButton* cancelButton;
  bool accepted = false;

 private:
  void AcceptNumber();
  void CancelNumber();

  OperatorUi& ui_;
};

}  // namespace wexa::ui
