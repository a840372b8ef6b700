// Start-up, the first hand-off, executes from the calling program and the default error report,
// on the real windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "assign_number_dialog.h"
#include "enter_number_dialog.h"
#include "execute_link.h"
#include "instance_lock.h"
#include "main_window.h"
#include "program_under_test.h"
#include "zone_setup_dialog.h"

namespace wexa::testing {
namespace {

// The checks right after Start run before the event loop has started the first hand-off.
TEST(StartUp, WindowsInOrderLeftoverPagesThenTheHandOffAfterTheHandoffTimer) {
  ProgramUnderTest run;
  run.WriteCallFile(run.CallLine());
  run.WritePagePdf(run.folder.path() / "scan" / "05 2231-07 777 1.pdf");
  // Registered before Start, so the box raised during start-up finds its answer.
  run.operatorScript.AnswerBox("Files found.");
  run.Start();
  auto& main = run.program->mainWindow();

  EXPECT_EQ(QApplication::applicationName(), "WexaImage");
  EXPECT_EQ(main.windowTitle(), "Wexa Image");
  EXPECT_EQ(main.size(), QSize(716, 652));
  EXPECT_EQ(run.program->zoneDialog().windowTitle(), "OCR Zone Setup");
  EXPECT_EQ(run.program->assignNumberDialog().windowTitle(), "Assign Number");
  EXPECT_EQ(run.program->enterNumberDialog().windowTitle(), "Enter Number");
  // The zone dialog, created after the main window, filled its zone selector.
  ASSERT_EQ(main.zoneSelector->count(), 2);
  EXPECT_EQ(main.zoneSelector->itemText(1), "ACTUAL SIZE");
  // "TEST FORMS" is current because SCANDEF in the constructor's settings names it.
  EXPECT_EQ(main.zoneSelector->currentText(), "TEST FORMS");
  EXPECT_FALSE(main.toolbar->isEnabled());
  EXPECT_EQ(main.statusLabel->text(), "Waiting...");
  EXPECT_EQ(main.pageCaption->text(), "0");
  // The casts give the initializer list one element type. The object name tells which widget was
  // wrongly visible.
  for (QWidget* hidden : {static_cast<QWidget*>(main.hiddenScanButton), static_cast<QWidget*>(main.hiddenViewButton),
                          static_cast<QWidget*>(main.hiddenSendButton), static_cast<QWidget*>(main.hiddenToolsButton),
                          static_cast<QWidget*>(main.loadButton), static_cast<QWidget*>(main.testFtpButton)})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  EXPECT_EQ(main.scanButton->toolTip(), "Scan forms");
  EXPECT_EQ(main.sendButton->toolTip(), "Save forms to system");

  // OnShow: the page left from an earlier run is listed and announced before the hand-off.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.handoffTimer->isActive(); }, 5000));
  EXPECT_EQ(run.Listed(), QStringList{"05 2231-07 777 1"});
  EXPECT_EQ(run.operatorScript.boxes(), QStringList{"Files found."});
  EXPECT_TRUE(ui::IsInstanceRunning());
  // The clipboard carries the execute link under its own MIME type. Its service must be this
  // program's unique one.
  const auto link = ui::ParseExecuteLink(
      QApplication::clipboard()->mimeData()->data(QString::fromUtf8(ui::kExecuteLinkMimeType)));
  EXPECT_EQ(link.service, run.program->service());
  EXPECT_EQ(link.topic, "ServerCon1");
  EXPECT_EQ(link.item, "dde1");

  ASSERT_TRUE(run.WaitForHandoff());
  // "BATCH7" is the batch name without ".TXT". Court and pool come from the path /05/2231-07,
  // split into "05" and "2231-07".
  EXPECT_EQ(main.statusLabel->text(), "BATCH7 Ready");
  EXPECT_EQ(main.courtCaption->text(), "05");
  EXPECT_EQ(main.poolCaption->text(), "2231-07");
  EXPECT_EQ(run.program->zoneDialog().testCourt->text(), "05");
  EXPECT_EQ(run.program->zoneDialog().testPool->text(), "2231-07");

  // Closing with pages listed asks first; No keeps the window and the pages.
  const auto leftover = run.folder.path() / "scan" / "05 2231-07 777 1.pdf";
  const char* question = "If you continue all images scanned in this session will be removed, Continue?";
  // Each AnswerBox answers one box. The first close gets No, and the second gets Yes, which hides
  // the window and deletes the leftover PDF.
  run.operatorScript.AnswerBox(question, QMessageBox::No);
  main.close();
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(std::filesystem::exists(leftover));
  run.operatorScript.AnswerBox(question, QMessageBox::Yes);
  main.close();
  EXPECT_FALSE(main.isVisible());
  EXPECT_FALSE(std::filesystem::exists(leftover));
  // Zero pending means both answers were used, and an empty unexpected list means no box appeared
  // without one.
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

TEST(StartUp, WithoutAScannerTheProgramClosesThroughTheCloseTimer) {
  ProgramUnderTest run;
  run.WriteCallFile(run.CallLine());
  // With no feeder folder the scanner counts as offline.
  std::filesystem::remove_all(run.folder.path() / "feeder");
  run.Start();
  ASSERT_TRUE(run.WaitForHandoff());
  auto& main = run.program->mainWindow();
  run.operatorScript.AnswerBox("Scanner not Online connect scanner and try again.");
  // The click returns only after the modal box has been answered. The close timer then hides the
  // window.
  QTest::mouseClick(main.scanButton, Qt::LeftButton);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 5000));
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

// Runs wexa-execute as the calling program does, while the program's event loop goes on.
int SendExecute(const QStringList& arguments, QString* output) {
  // Merged channels put the client's errors into output. qWaitFor keeps this process's event loop
  // running, so the program under test, living in the same process, can answer. It returns -1 when
  // the client fails to start within 5 s and -2 when it is still running after 20 s.
  QProcess client;
  client.setProcessChannelMode(QProcess::MergedChannels);
  client.start(QStringLiteral(WEXA_EXECUTE_PATH), arguments);
  if (!client.waitForStarted(5000)) return -1;
  if (!QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 20000)) return -2;
  *output = QString::fromUtf8(client.readAll());
  return client.exitCode();
}

TEST(StartUp, AnExecuteFromTheCallingProgramRunsTheHandOffAgain) {
  ProgramUnderTest run;
  run.WriteCallFile(run.CallLine());
  run.Start();
  ASSERT_TRUE(run.WaitForHandoff());
  auto& main = run.program->mainWindow();
  ASSERT_EQ(main.poolCaption->text(), "2231-07");

  // The new call file is written before the execute, which re-reads it.
  run.WriteCallFile(run.CallLine("/07/5120-03", "BATCH9.TXT"));
  QString output;
  // The topic "servercon1" is accepted although the link names "ServerCon1".
  EXPECT_EQ(SendExecute({"--service", run.program->service(), "--topic", "servercon1", "[Rcall]"}, &output), 0)
      << output.toStdString();
  EXPECT_EQ(main.courtCaption->text(), "07");
  EXPECT_EQ(main.poolCaption->text(), "5120-03");
  EXPECT_EQ(main.statusLabel->text(), "BATCH9 Ready");
  EXPECT_EQ(run.program->workstation().state.ftpPath, "/07/5120-03");

  // Another topic is refused and changes nothing.
  run.WriteCallFile(run.CallLine("/09/1111-01", "BATCH3.TXT"));
  // An unknown topic gives exit code 1. The pool keeps the last accepted call even though the call
  // file now says otherwise.
  EXPECT_EQ(SendExecute({"--service", run.program->service(), "--topic", "Other"}, &output), 1) << output.toStdString();
  EXPECT_EQ(main.poolCaption->text(), "5120-03");
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

TEST(StartUp, AnErrorInAHandlerIsReportedAndTheProgramGoesOn) {
  // Reading WexaCall.txt fails, so the handler's error goes to the default report.
  ProgramUnderTest run;  // no call file
  run.operatorScript.Expect("default error report", [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // Returns false for any other modal so it is not taken for this report.
    if (!box || box->objectName() != "DefaultErrorReport" || !box->text().contains("WexaCall.txt")) return false;
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  run.Start();
  auto& main = run.program->mainWindow();
  ASSERT_TRUE(run.WaitForHandoff());
  EXPECT_EQ(run.operatorScript.pending(), 0u) << "the failed read of the call file was reported";
  // handoffTimer opened the toolbar before the hand-off failed, and the program still works.
  EXPECT_TRUE(main.toolbar->isEnabled());
  // The feeder exists but is empty, so a scan ends "Ready" with no pages.
  QTest::mouseClick(main.scanButton, Qt::LeftButton);
  EXPECT_EQ(main.statusLabel->text(), "Ready");
  EXPECT_EQ(main.pageCaption->text(), "0");
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

}  // namespace
}  // namespace wexa::testing
