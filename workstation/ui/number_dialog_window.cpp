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
  setFixedSize(clientSize);
  setModal(true);

  lxPool = new QLabel(this);
  lxPool->setObjectName(QStringLiteral("lxPool"));
  LMDSimpleLabel1 = new QLabel(QStringLiteral("System Number"), this);
  LMDSimpleLabel1->setObjectName(QStringLiteral("LMDSimpleLabel1"));
  edNum = new QLineEdit(QStringLiteral("0"), this);
  edNum->setObjectName(QStringLiteral("edNum"));
  edNum->setMaxLength(5);
  edNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edNum));
  Button1 = new QPushButton(button1Caption, this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(lxPool, 0, 0, 1, 2, Qt::AlignHCenter);
  layout->addWidget(LMDSimpleLabel1, 1, 0, 1, 2);
  layout->addWidget(edNum, 2, 0, 1, 2);
  layout->addWidget(Button1, 3, 0);
  layout->addWidget(Button2, 3, 1);

  connect(Button1, &QPushButton::clicked, this, &NumberDialogWindow::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &NumberDialogWindow::Button2Click);
}

NumberDialogResult NumberDialogWindow::Run(const QString& caption) {
  lxPool->setText(caption);
  Accepted = false;
  exec();
  return {Accepted, edNum->text().toStdString()};
}

void NumberDialogWindow::Button1Click() {
  if (!NumberDialogButton1Click(ui_, edNum->text().toStdString())) return;
  Accepted = true;
  accept();
}

void NumberDialogWindow::Button2Click() {
  Accepted = false;
  reject();
}

}  // namespace wexa::ui
