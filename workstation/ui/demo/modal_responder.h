#pragma once
// Answers the modal dialogs of the program as an operator would, from a queue of expected
// dialogs. It looks for an open modal dialog every few milliseconds, also while the program's own
// nested loops run (message boxes, scans, pauses), so it can drive whole workflows.
//
// A modal dialog that nobody expected is recorded and closed, so that a wrong road ends instead
// of hanging.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace wexa::ui {

class ModalResponder : public QObject {
  Q_OBJECT
 public:
  // Gets the modal dialog; returns false when it is not the dialog it expects.
  using Handler = std::function<bool(QWidget* modal)>;

  explicit ModalResponder(QObject* parent = nullptr);

  // Expects a dialog, answered by handler; description names it in the log.
  void Expect(const QString& description, Handler handler);
  // Expects a message box whose text contains `text` and presses `button` on it.
  void AnswerBox(const QString& text, QMessageBox::StandardButton button = QMessageBox::Ok);
  // Expects a number dialog: types number into its field and presses its first button.
  void TypeNumber(const QString& number);
  // Expects the folder browser and chooses folder.
  void ChooseFolder(const QString& folder);

  // "text" of every message box that opened, in order, answered or not.
  const QStringList& boxes() const { return boxes_; }
  // Descriptions of dialogs that opened while something else (or nothing) was expected.
  const QStringList& unexpected() const { return unexpected_; }
  // Expected dialogs still waiting.
  std::size_t pending() const { return expected_.size(); }
  // Called with every step taken ("answered ...", "unexpected ..."), e.g. to print it.
  std::function<void(const QString&)> onStep;

 private:
  void PollModals();
  void AnswerModal(QWidget* modal);

  struct Expected {
    QString description;
    Handler handler;
  };
  std::deque<Expected> expected_;
  QStringList boxes_;
  QStringList unexpected_;
  QTimer timer_;
  QWidget* lastAnswered_ = nullptr;
  std::vector<QWidget*> handling_;
};

// The text of a message box (its main text), or a description of any other dialog.
QString DescribeModal(QWidget* modal);

}  // namespace wexa::ui
