/*
 * Builds the number dialog's caption, field and two buttons. Run shows the dialog modally and
 * returns whether the number was accepted, together with the field's text. Accepting goes through
 * the core's AcceptSystemNumber, which can keep the dialog open. Cancelling always rejects.
 */
#include "number_dialog_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/number_dialog.h"
#include "window_fonts.h"

namespace wexa::ui {

NumberDialogWindow::NumberDialogWindow(OperatorUi& ui, const QString& caption, const QString& button1Caption,
                                       QSize clientSize, QWidget* parent)
    : QDialog(parent), ui_(ui) {
  setWindowTitle(caption);
  setFont(PalatinoFont(13, true));
  // Fixed to clientSize and modal, for example 202 by 125 for "Enter Number".
  setFixedSize(clientSize);
  setModal(true);

  formCaption = new QLabel(this);
  formCaption->setObjectName(QStringLiteral("formCaption"));
  numberLabel = new QLabel(QStringLiteral("System Number"), this);
  numberLabel->setObjectName(QStringLiteral("numberLabel"));
  // Starts at "0" and holds at most five characters. The validator lets through only digits, and
  // also an empty field.
  systemNumber = new QLineEdit(QStringLiteral("0"), this);
  systemNumber->setObjectName(QStringLiteral("systemNumber"));
  systemNumber->setMaxLength(5);
  systemNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), systemNumber));
  acceptButton = new QPushButton(button1Caption, this);
  acceptButton->setObjectName(QStringLiteral("acceptButton"));
  acceptButton->setDefault(true);
  cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(formCaption, 0, 0, 1, 2, Qt::AlignHCenter);
  layout->addWidget(numberLabel, 1, 0, 1, 2);
  layout->addWidget(systemNumber, 2, 0, 1, 2);
  layout->addWidget(acceptButton, 3, 0);
  layout->addWidget(cancelButton, 3, 1);

  connect(acceptButton, &QPushButton::clicked, this, &NumberDialogWindow::AcceptNumber);
  connect(cancelButton, &QPushButton::clicked, this, &NumberDialogWindow::CancelNumber);
}

NumberDialogResult NumberDialogWindow::Run(const QString& caption) {
  formCaption->setText(caption);
  // Reset before exec, so that closing by the close box or Escape returns false even after an
  // earlier accepted run.
  accepted = false;
  exec();
  // The text is returned whether or not the number was accepted; the field keeps it for the next
  // Run.
  return {accepted, systemNumber->text().toStdString()};
}

void NumberDialogWindow::AcceptNumber() {
  // When AcceptSystemNumber refuses the text, the dialog stays open and accepted stays false.
  if (!AcceptSystemNumber(ui_, systemNumber->text().toStdString())) return;
  accepted = true;
  accept();
}

void NumberDialogWindow::CancelNumber() {
  accepted = false;
  reject();
}

}  // namespace wexa::ui
