/*
 * Implements OperatorUi with Qt message boxes, the number dialogs, a folder dialog and the main
 * window's status label. The windows come from Attach, and the methods that check main_ do nothing
 * until it is set. Each box is parented to the active modal widget, or to the main window. The
 * main window is refreshed before any box, pause or event processing, so that it shows the current
 * state while the core waits.
 */
#include "qt_operator_ui.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include "assign_number_dialog.h"
#include "enter_number_dialog.h"
#include "main_window.h"
#include "zone_setup_dialog.h"

namespace wexa::ui {

namespace {
QString Text(const std::string& text) { return QString::fromStdString(text); }

// Lines a message box shows in full. A longer message (the upload can name eighty files that did
// not arrive whole) shows its first lines and keeps the whole text in the box's scrolling details,
// so that the box and its buttons stay on a screen 1024 pixels high.
constexpr int kShownLines = 16;

// Splits on \n or \r\n. Example: 20 lines show the first 16 plus "... and 4 more lines", and the
// whole text goes into the details. Callers map any button they did not offer to Answer::Closed.
QMessageBox::StandardButton AskBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                   QMessageBox::StandardButtons buttons) {
  const QString whole = Text(text);
  QStringList lines = whole.split(QRegularExpression(QStringLiteral("\\r?\\n")));
  QMessageBox box(icon, QApplication::applicationName(), whole, buttons, parent);
  if (lines.size() > kShownLines) {
    const auto more = lines.size() - kShownLines;
    lines = lines.mid(0, kShownLines);
    lines << QStringLiteral("... and %1 more lines: \"Show Details...\" lists them all.").arg(more);
    box.setText(lines.join(QLatin1Char('\n')));
    box.setDetailedText(whole);
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
}  // namespace

void QtOperatorUi::Attach(MainWindow* main, ZoneSetupDialog* zoneDialog, AssignNumberDialog* assignNumberDialog, EnterNumberDialog* enterNumberDialog) {
  main_ = main;
  zoneDialog_ = zoneDialog;
  assignNumberDialog_ = assignNumberDialog;
  enterNumberDialog_ = enterNumberDialog;
}

QWidget* QtOperatorUi::boxParent() const {
  // A box over an open modal dialog belongs to that dialog, so it stacks above it and not behind
  // it.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return main_;
}

void QtOperatorUi::ShowMessage(const std::string& text) {
  if (main_) main_->Refresh();
  AskBox(boxParent(), QMessageBox::NoIcon, text, QMessageBox::Ok);
}

Answer QtOperatorUi::AskYesNo(const std::string& text) {
  if (main_) main_->Refresh();
  switch (AskBox(boxParent(), QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Closed;
  }
}

Answer QtOperatorUi::AskOkCancel(const std::string& text) {
  if (main_) main_->Refresh();
  switch (AskBox(boxParent(), QMessageBox::Information, text, QMessageBox::Ok | QMessageBox::Cancel)) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Closed;
  }
}

void QtOperatorUi::SetStatusText(const std::string& text) {
  if (main_) main_->statusLabel->setText(Text(text));
}

void QtOperatorUi::SetStatusVisible(bool visible) {
  if (main_) main_->statusLabel->setVisible(visible);
}

void QtOperatorUi::ProcessMessages() {
  if (main_) main_->Refresh();
  // Lets pending events, including the operator's input, run before the core continues.
  QApplication::processEvents();
}

void QtOperatorUi::Pause(int milliseconds) {
  if (main_) main_->Refresh();
  // The window repaints meanwhile, but the operator's input waits until the pause is over.
  QEventLoop loop;
  // Example: 500 ms with a pauseScale of 0.1 waits 50 ms.
  QTimer::singleShot(static_cast<int>(milliseconds * pauseScale_), &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtOperatorUi::Focus(std::string_view control) {
  const QString name = QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
  // The active modal window is searched first, then the zone dialog, the number dialogs and the
  // main window. The first visible one holding a child with that object name gets the focus; a
  // name found nowhere changes nothing.
  for (QWidget* window : std::initializer_list<QWidget*>{QApplication::activeModalWidget(), zoneDialog_, assignNumberDialog_,
                                                          enterNumberDialog_, main_}) {
    if (!window || !window->isVisible()) continue;
    if (auto* widget = window->findChild<QWidget*>(name)) {
      widget->setFocus();
      return;
    }
  }
}

void QtOperatorUi::BringToFront(Window window) {
  // Any window other than ZoneDialog means the main window.
  QWidget* widget = window == Window::ZoneDialog ? static_cast<QWidget*>(zoneDialog_) : main_;
  if (!widget || !widget->isVisible()) return;
  widget->raise();
  widget->activateWindow();
}

void QtOperatorUi::RestoreMainWindow() {
  if (main_ && main_->isMinimized()) main_->showNormal();
}

void QtOperatorUi::CloseMainWindow() {
  if (main_) main_->RequestClose();
}

NumberDialogResult QtOperatorUi::ShowAssignNumber(const std::string& formCaption, const std::string& systemNumber) {
  return assignNumberDialog_->Run(Text(formCaption), Text(systemNumber));
}

NumberDialogResult QtOperatorUi::ShowEnterNumber(const std::string& formCaption) { return enterNumberDialog_->Run(Text(formCaption)); }

std::optional<BrowsedFolder> QtOperatorUi::BrowseForFolder(const std::filesystem::path& start) {
  QFileDialog dialog(boxParent(), QStringLiteral("Check for Backup Files"));
  dialog.setObjectName(QStringLiteral("BBedit"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  const QFileInfo startInfo(QString::fromStdString(start.string()));
  // A start that exists opens the dialog there; otherwise its parent folder is used. Example: a
  // missing /data/backup opens at /data.
  dialog.setDirectory(startInfo.exists() ? startInfo.absoluteFilePath() : startInfo.absolutePath());
  // Cancelling or choosing nothing gives nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QFileInfo chosen(dialog.selectedFiles().first());
  // Returns the chosen folder's absolute path and its last name component.
  return BrowsedFolder{chosen.absoluteFilePath().toStdString(), chosen.fileName().toStdString()};
}

}  // namespace wexa::ui
