#include "modal_responder.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "number_dialog_window.h"

namespace wexa::ui {

QString DescribeModal(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->text();
  return QStringLiteral("[%1] %2").arg(modal->objectName(), modal->windowTitle());
}

ModalResponder::ModalResponder(QObject* parent) : QObject(parent) {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &ModalResponder::PollModals);
  timer_.start();
}

void ModalResponder::Expect(const QString& description, Handler handler) {
  expected_.push_back({description, std::move(handler)});
}

void ModalResponder::AnswerBox(const QString& text, QMessageBox::StandardButton button) {
  Expect(QStringLiteral("box \"%1\"").arg(text), [text, button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || !box->text().contains(text) || !box->button(button)) return false;
    box->button(button)->click();
    return true;
  });
}

void ModalResponder::TypeNumber(const QString& number) {
  Expect(QStringLiteral("number dialog, typing %1").arg(number), [number](QWidget* modal) {
    auto* dialog = qobject_cast<NumberDialogWindow*>(modal);
    if (!dialog) return false;
    dialog->systemNumber->setText(number);
    dialog->acceptButton->click();
    return true;
  });
}

void ModalResponder::ChooseFolder(const QString& folder) {
  Expect(QStringLiteral("folder browser, choosing %1").arg(folder), [folder](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return false;
    // Typed into the name field, as an operator may: the folder list fills in the background.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return false;
    name->setText(folder);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    return true;
  });
}

void ModalResponder::PollModals() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible() || modal == lastAnswered_) return;
  // A dialog whose handler is still at work (and has opened a box of its own) is not new.
  if (std::find(handling_.begin(), handling_.end(), modal) != handling_.end()) return;
  // Each showing is answered once; boxes are made anew each time, often at the same address, and the
  // number and zone dialogs are shown again and again, so a showing ends when its dialog finishes.
  lastAnswered_ = modal;
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    connect(dialog, &QDialog::finished, this, [this] { lastAnswered_ = nullptr; }, Qt::SingleShotConnection);
    connect(dialog, &QObject::destroyed, this, [this] { lastAnswered_ = nullptr; }, Qt::SingleShotConnection);
  }
  // Answered from a timer of its own: Qt does not fire a timer again while its slot runs, and a
  // handler may open dialogs that this poll has to answer meanwhile.
  QTimer::singleShot(0, this, [this, dialog = QPointer<QWidget>(modal)] {
    if (dialog && dialog->isVisible()) AnswerModal(dialog);
  });
}

void ModalResponder::AnswerModal(QWidget* modal) {
  const QString seen = DescribeModal(modal);
  if (qobject_cast<QMessageBox*>(modal)) boxes_ << seen;
  if (!expected_.empty()) {
    // Taken off the queue first: a handler may open further dialogs, answered by later entries
    // while it still runs.
    Expected next = std::move(expected_.front());
    expected_.pop_front();
    handling_.push_back(modal);
    const bool handled = next.handler(modal);
    handling_.pop_back();
    if (handled) {
      if (onStep) onStep(QStringLiteral("answered %1").arg(next.description));
      return;
    }
    expected_.push_front(std::move(next));
  }
  unexpected_ << seen;
  if (onStep) onStep(QStringLiteral("unexpected dialog: %1").arg(seen));
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
}

}  // namespace wexa::ui
