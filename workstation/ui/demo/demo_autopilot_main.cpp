// wexa-demo-autopilot: runs the demonstration batch through the real windows of WexaImage without
// an operator, printing each step: waits for the hand-off, shows the zone dialog, scans the
// feeder, gives the unreadable form its number, uploads, and leaves screenshots.
//
//   wexa-demo-autopilot PROGRAM_FOLDER SCREENSHOT_FOLDER NUMBER
//
// PROGRAM_FOLDER is set up as for WexaImage (zone settings, call file, feeder); NUMBER is the
// system number given to the unreadable form. Exit status 0 when the upload completed and the
// program closed.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>

#include "assign_number_dialog.h"
#include "enter_number_dialog.h"
#include "main_window.h"
#include "modal_responder.h"
#include "wexa_program.h"
#include "zone_setup_dialog.h"

namespace {

void Say(const QString& text) {
  std::printf("autopilot: %s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

bool Screenshot(QWidget* window, const QString& file) {
  const bool saved = window->grab().save(file);
  Say(saved ? QStringLiteral("screenshot %1").arg(file) : QStringLiteral("could not save %1").arg(file));
  return saved;
}

bool WaitFor(const std::function<bool()>& condition, int seconds) {
  return QTest::qWaitFor(condition, seconds * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 4) {
    std::fputs("Usage: wexa-demo-autopilot PROGRAM_FOLDER SCREENSHOT_FOLDER NUMBER\n", stderr);
    return 2;
  }
  const QString programFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString shots = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const QString number = QString::fromLocal8Bit(argv[3]);
  QDir().mkpath(shots);
  QApplication::setQuitOnLastWindowClosed(false);

  wexa::ui::ModalResponder responder;
  responder.onStep = [](const QString& step) { Say(step); };
  wexa::ui::WexaProgram program({.programFile = (programFolder + "/WexaImage").toStdString(), .timings = {}});
  program.Start();
  auto& main = program.mainWindow();
  Say(QStringLiteral("started: main window \"%1\", zone dialog \"%2\", number dialogs \"%3\" and \"%4\"")
          .arg(main.windowTitle(), program.zoneDialog().windowTitle(),
               program.assignNumberDialog().windowTitle(), program.enterNumberDialog().windowTitle()));

  // The hand-off runs 3000 ms after the window shows: call file, then the connection test.
  if (!WaitFor([&] { return main.toolbar->isEnabled() && main.statusLabel->text().endsWith(QStringLiteral(" Ready")); },
               30)) {
    Say(QStringLiteral("the hand-off did not complete; status: %1").arg(main.statusLabel->text()));
    return 1;
  }
  Say(QStringLiteral("hand-off done: court %1, pool %2, status \"%3\"")
          .arg(main.courtCaption->text(), main.poolCaption->text(), main.statusLabel->text()));

  Say(QStringLiteral("pressing \"Scan forms\""));
  QTest::mouseClick(main.scanButton, Qt::LeftButton);
  QStringList listed;
  for (int i = 0; i < main.pageList->count(); ++i) {
    // The list marks the first pages named by their identifier symbol.
    const auto* item = main.pageList->item(i);
    listed << item->text().trimmed() + (item->data(Qt::UserRole).toBool() ? QStringLiteral(" (by its symbol)") : QString());
  }
  Say(QStringLiteral("scanned %1 pages: %2").arg(main.pageCaption->text(), listed.join(QStringLiteral(", "))));

  responder.Expect(QStringLiteral("zone dialog"), [&](QWidget* modal) {
    if (modal != &program.zoneDialog()) return false;
    QTest::qWait(200);
    Screenshot(modal, shots + "/zone-dialog.png");
    program.zoneDialog().reject();
    return true;
  });
  Say(QStringLiteral("Tools > OCR Setup (the zone of the last first page is in its clip viewer, below it what the "
                     "symbol search found there)"));
  main.zoneSetupAction->trigger();

  const auto errorPages = main.pageList->findItems(QStringLiteral("ERR"), Qt::MatchContains);
  if (!errorPages.isEmpty()) {
    Say(QStringLiteral("Assign Number on \"%1\": %2").arg(errorPages.first()->text().trimmed(), number));
    main.pageList->setCurrentItem(errorPages.first());
    responder.TypeNumber(number);
    main.assignNumberAction->trigger();
  }
  QTest::qWait(300);
  Screenshot(&main, shots + "/main-window.png");

  Say(QStringLiteral("pressing \"Save forms to system\""));
  responder.AnswerBox(QStringLiteral("Transfer Completed"));
  QTest::mouseClick(main.sendButton, Qt::LeftButton);
  const bool closed = WaitFor([&] { return !main.isVisible(); }, 30);
  Say(closed ? QStringLiteral("upload finished; the program closed") : QStringLiteral("the program did not close"));
  for (const auto& box : responder.boxes()) Say(QStringLiteral("message seen: %1").arg(box));
  return closed && responder.unexpected().isEmpty() && responder.pending() == 0 ? 0 : 1;
}
