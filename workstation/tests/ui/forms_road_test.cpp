// The road of a batch through the real windows: scan from the toolbar with the folder feeder,
// renumber and delete through the page list's pop-up menu, upload to a real FTP server until the
// program closes; numbered scanning; and backup recovery through the folder browser.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <sstream>

#include "enter_number_dialog.h"
#include "main_window.h"
#include "page_viewer.h"
#include "program_under_test.h"

namespace wexa::testing {
namespace {

using Files = std::vector<std::string>;

// Right-clicks the page list's entry and picks `action` from the pop-up menu that opens.
void PickFromPopUp(ui::MainWindow& main, const QString& entry, QAction* action) {
  // The entry must match exactly, so callers pass the text the list shows, leading space included;
  // anything other than exactly one match fails the test.
  const auto items = main.pageList->findItems(entry, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << entry.toStdString();
  main.pageList->setCurrentItem(items.first());
  const QPoint at = main.pageList->visualItemRect(items.first()).center();
  QTest::mouseClick(main.pageList->viewport(), Qt::RightButton, {}, at);
  // QTest's click does not raise a context-menu event by itself, so one is sent explicitly at the
  // same point, in viewport and global coordinates.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, main.pageList->viewport()->mapToGlobal(at));
  QApplication::sendEvent(main.pageList->viewport(), &menuEvent);
  // Fails the test if the menu has not opened within 2000 ms; the action is then clicked at the
  // centre of its rectangle in the menu.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.contextMenu->isVisible(); }, 2000));
  QTest::mouseClick(main.contextMenu, Qt::LeftButton, {}, main.contextMenu->actionGeometry(action).center());
}

// Names of the files in folder that start with prefix and end with suffix.
Files FilesIn(const std::filesystem::path& folder, const std::string& prefix, const std::string& suffix) {
  Files names;
  // Only the folder itself is listed, in no set order; callers compare counts or single names.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(suffix)) names.push_back(name);
  }
  return names;
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the "\r\n" line ends as written, which the batch file and log checks below
  // rely on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FormsRoad, ScanRenumberDeleteAndUploadUntilTheProgramCloses) {
  ProgramUnderTest run;
  run.WriteCallFile(run.CallLine());
  // The test expects six pages from these three entries, two per form, with the empty entry's form
  // named ERR0001.
  run.LoadFeeder({"05 2231-07 12345 1", "", "05 2231-07 678 1"});
  run.Start();
  ASSERT_TRUE(run.WaitForHandoff());
  auto& main = run.program->mainWindow();
  // A workstation with large screen fonts: the forms list must still show every name whole.
  QFont largeFont = main.pageList->font();
  // This size is what the width check after the scan measures each entry's text against.
  largeFont.setPixelSize(18);
  main.pageList->setFont(largeFont);

  // A click on "Save forms to system" once the scan has listed its first page is not taken.
  bool clickedDuringScan = false;
  QTimer impatientOperator;
  // Polled every 5 ms while the scan runs; it clicks once, only after the program reports busy and
  // lists at least one page.
  QObject::connect(&impatientOperator, &QTimer::timeout, [&] {
    if (clickedDuringScan || !run.program->busy() || main.pageList->count() == 0) return;
    clickedDuringScan = true;
    main.sendButton->click();
  });
  impatientOperator.start(5);
  QTest::mouseClick(main.scanButton, Qt::LeftButton);
  impatientOperator.stop();
  // This proves that the click really came during the scan, so the empty box list below is not
  // true merely because the click never happened.
  EXPECT_TRUE(clickedDuringScan);
  // Taken, the click would have led to the "fix errors" box or an upload; the script saw no box at
  // all.
  EXPECT_EQ(run.operatorScript.boxes(), QStringList{}) << "nothing but the scan ran";
  const QStringList scanned = {"05 2231-07 12345 1", "05 2231-07 12345 2", "05 2231-07 ERR0001 1",
                               "05 2231-07 ERR0001 2", "05 2231-07 678 1", "05 2231-07 678 2"};
  ASSERT_EQ(run.Listed(), scanned);
  EXPECT_EQ(main.pageCaption->text(), "6");
  EXPECT_EQ(main.statusLabel->text(), "Ready");
  EXPECT_EQ(run.ScanFolderFiles(".pdf").size(), 6u);
  EXPECT_EQ(run.ScanFolderFiles(".tif").size(), 6u);
  EXPECT_FALSE(main.pageViewer->picture().isNull()) << "the last page scanned is shown";
  for (int i = 0; i < main.pageList->count(); ++i)
    EXPECT_LE(main.pageList->fontMetrics().horizontalAdvance(main.pageList->item(i)->text()), main.pageList->viewport()->width())
        << "the forms list shows " << main.pageList->item(i)->text().toStdString() << " whole";

  // The upload refuses while an error name remains.
  run.operatorScript.AnswerBox("You need to fix errors first.");
  QTest::mouseClick(main.sendButton, Qt::LeftButton);
  // pending() of 0 shows that every scripted answer was used, here the refusal box.
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_EQ(run.RemoteFiles(), Files{});

  // Assign Number on the error form's second page renames both pages; "0" is refused first.
  run.operatorScript.TypeNumber("0");
  run.operatorScript.AnswerBox("System number cannot be 0.");
  run.operatorScript.TypeNumber("4711");
  // Picking the second page is enough: both pages of the form take the new number.
  PickFromPopUp(main, " 05 2231-07 ERR0001 2", main.assignNumberAction);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_EQ(run.Listed(), QStringList({"05 2231-07 12345 1", "05 2231-07 12345 2", "05 2231-07 4711 1",
                                       "05 2231-07 4711 2", "05 2231-07 678 1", "05 2231-07 678 2"}));
  // The TIFF is renamed along with the PDF, and the old PDF name is gone.
  EXPECT_TRUE(std::filesystem::exists(run.folder.path() / "scan" / "05 2231-07 4711 1.tif"));
  EXPECT_FALSE(std::filesystem::exists(run.folder.path() / "scan" / "05 2231-07 ERR0001 2.pdf"));

  // A number already listed is refused by name, and nothing is renamed.
  run.operatorScript.TypeNumber("12345");
  // The refusal names the first page already listed under 12345; the counts below show that no
  // file was renamed.
  run.operatorScript.AnswerBox("05 2231-07 12345 1: That page has already been scanned");
  PickFromPopUp(main, " 05 2231-07 4711 1", main.assignNumberAction);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_EQ(run.Listed(), QStringList({"05 2231-07 12345 1", "05 2231-07 12345 2", "05 2231-07 4711 1",
                                       "05 2231-07 4711 2", "05 2231-07 678 1", "05 2231-07 678 2"}));
  EXPECT_EQ(run.ScanFolderFiles(".pdf").size(), 6u);

  // Delete removes both pages' PDFs and entries after the question; the TIFFs stay for now.
  run.operatorScript.AnswerBox("Are you sure you want to delete 05 2231-07 678 1?", QMessageBox::Yes);
  PickFromPopUp(main, " 05 2231-07 678 1", main.deleteAction);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_EQ(run.Listed(), QStringList({"05 2231-07 12345 1", "05 2231-07 12345 2", "05 2231-07 4711 1",
                                       "05 2231-07 4711 2"}));
  EXPECT_EQ(run.ScanFolderFiles(".pdf").size(), 4u);
  EXPECT_EQ(run.ScanFolderFiles(".tif").size(), 6u);

  // The upload sends every PDF and the batch text file, then the program closes and the scan
  // folder is emptied.
  QList<int> progress;
  // Every progress value is recorded, so that the last one can be compared with the bar's maximum.
  QObject::connect(main.uploadProgress, &QProgressBar::valueChanged, [&](int value) { progress << value; });
  run.operatorScript.AnswerBox("Transfer Completed");
  QTest::mouseClick(main.sendButton, Qt::LeftButton);
  // The main window hides once the upload has finished and its message has been answered; the test
  // allows 10 s for this.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 10000));
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_EQ(run.RemoteFiles(), Files({"05 2231-07 12345 1.pdf", "05 2231-07 12345 2.pdf", "05 2231-07 4711 1.pdf",
                                      "05 2231-07 4711 2.pdf", "BATCH7.txt"}));
  // One line per remaining page, in list order, each ended by "\r\n".
  EXPECT_EQ(ReadFile(run.remoteFolder / "BATCH7.txt"),
            "05 2231-07 12345 1\r\n05 2231-07 12345 2\r\n05 2231-07 4711 1\r\n05 2231-07 4711 2\r\n");
  EXPECT_EQ(main.uploadProgress->text(), "8 of 8 files") << "four PDFs and four stores of the growing text file";
  EXPECT_EQ(progress.last(), main.uploadProgress->maximum());
  EXPECT_EQ(run.ScanFolderFiles(".pdf"), Files{});
  EXPECT_EQ(run.ScanFolderFiles(".tif"), Files{});
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});

  // The activity log tells the whole road, and never the password.
  const auto logs = FilesIn(run.folder.path(), "WexaImage-", ".log");
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = ReadFile(run.folder.path() / logs[0]);
  // The worked numbers: the batch file holds two lines of 20 bytes and two of 19, so 78 bytes;
  // emptying removes 4 PDFs and 6 TIFFs, so 10 files.
  for (const char* line :
       {"[program] WexaImage started in ",
        "[handoff] Call: batch BATCH7, court 05, pool 2231-07, server 127.0.0.1, folder /05/2231-07\r\n",
        "[scan] Scan run started\r\n", "[scan] Recognised \"05 2231-07 12345 1\", confidence ",
        "[scan] Stored page 05 2231-07 12345 1\r\n", "[scan] Stored page 05 2231-07 12345 2\r\n",
        ", unread, named 05 2231-07 ERR0001 1\r\n", "[scan] Scan run finished: 6 pages listed\r\n",
        "[message] You need to fix errors first.\r\n",
        "[list] Renamed 05 2231-07 ERR0001 1 to 05 2231-07 4711 1\r\n",
        "[list] Renamed 05 2231-07 ERR0001 2 to 05 2231-07 4711 2\r\n",
        "[message] Question: Are you sure you want to delete 05 2231-07 678 1?\r\n", "[message] Answer: Yes\r\n",
        "[list] Deleted 05 2231-07 678 1\r\n", "[list] Deleted 05 2231-07 678 2\r\n",
        "[upload] Sending batch BATCH7 (4 pages) to server 127.0.0.1, folder /05/2231-07\r\n",
        "[upload] Stored BATCH7.txt (78 bytes sent, 78 bytes on the server)\r\n",
        "[upload] Transfer completed: batch BATCH7 on server 127.0.0.1\r\n", "[message] Transfer Completed\r\n",
        "[message] System number cannot be 0.\r\n", "[list] Scan folder emptied: 10 files deleted\r\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  // The size is read from the server's copy, so the log must give the same count sent and on the
  // server.
  const auto pdfSize = std::filesystem::file_size(run.remoteFolder / "05 2231-07 4711 1.pdf");
  EXPECT_NE(log.find("[upload] Stored 05 2231-07 4711 1.pdf (" + std::to_string(pdfSize) + " bytes sent, " +
                     std::to_string(pdfSize) + " bytes on the server)"),
            std::string::npos)
      << log;
  // The password is searched for in the whole log text.
  EXPECT_EQ(log.find(FtpServer::kPassword), std::string::npos);
}

TEST(FormsRoad, BackupRecoveryThroughTheFolderBrowser) {
  ProgramUnderTest run;
  run.WriteCallFile(run.CallLine());
  // A backup folder holds the page PDFs, a list file named after the batch with one page per line,
  // and Wexa.ini with the FTP target.
  const auto backup = run.folder.path() / "Backup" / "BATCH5";
  run.WritePagePdf(backup / "07 5120-03 900 1.pdf");
  run.WritePagePdf(backup / "07 5120-03 900 2.pdf");
  run.folder.Write("Backup/BATCH5/BATCH5", "07 5120-03 900 1\r\n07 5120-03 900 2\r\n");
  run.folder.Write("Backup/BATCH5/Wexa.ini",
                   "[FTP]\r\nSERVER=ftp.example.org\r\nUserName=clerk\r\nPassword=pw\r\nFTPPATH=/07/5120-03\r\n");
  run.Start();
  ASSERT_TRUE(run.WaitForHandoff());
  auto& main = run.program->mainWindow();

  // Queued before the click, so that the folder browser the button opens is answered with the
  // backup folder.
  run.operatorScript.ChooseFolder(QString::fromStdString(backup.string()));
  QTest::mouseClick(main.backupButton, Qt::LeftButton);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  QStringList listed = run.Listed();
  // Sorted because the order in which restored pages are listed is not part of the check.
  listed.sort();
  EXPECT_EQ(listed, QStringList({"07 5120-03 900 1", "07 5120-03 900 2"}));
  EXPECT_EQ(run.ScanFolderFiles(".pdf"), Files({"07 5120-03 900 1.pdf", "07 5120-03 900 2.pdf"}));
  const auto& state = run.program->workstation().state;
  // Server, path and list file name come from the backup, not from the call line.
  EXPECT_EQ(state.server, "ftp.example.org");
  EXPECT_EQ(state.ftpPath, "/07/5120-03");
  EXPECT_EQ(state.textFileName, "BATCH5");
  // The captions show the backup's court and pool, 07 and 5120-03, not the call line's 05 and
  // 2231-07.
  EXPECT_EQ(main.courtCaption->text(), "07");
  EXPECT_EQ(main.poolCaption->text(), "5120-03");
  EXPECT_EQ(main.statusLabel->text(), "Ready");
  EXPECT_TRUE(main.pageViewer->picture().isNull()) << "the viewer is cleared, releasing the file";
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

TEST(FormsRoad, NumberedScanTakesOneFormUnderTheTypedNumber) {
  ProgramUnderTest run;
  run.WriteCallFile(run.CallLine());
  // Two blank sheets: without the typed number, the pages would have no readable name.
  run.LoadFeeder({"", ""});
  run.Start();
  ASSERT_TRUE(run.WaitForHandoff());
  auto& main = run.program->mainWindow();

  QString caption;
  // The handler returns false for any other window, so the dialog does not consume the scripted
  // step.
  run.operatorScript.Expect("Enter Number", [&](QWidget* modal) {
    auto* dialog = qobject_cast<ui::EnterNumberDialog*>(modal);
    if (!dialog) return false;
    caption = dialog->formCaption->text();
    dialog->systemNumber->setText("123");
    dialog->acceptButton->click();
    return true;
  });
  QTest::mouseClick(main.numberedScanButton, Qt::LeftButton);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  // The dialog's caption shows the court and pool that precede the number.
  EXPECT_EQ(caption, "05 2231-07");
  // Both pages take the typed number, 123, with page numbers 1 and 2.
  EXPECT_EQ(run.Listed(), QStringList({"05 2231-07 123 1", "05 2231-07 123 2"}));
  EXPECT_EQ(run.ScanFolderFiles(".pdf"), Files({"05 2231-07 123 1.pdf", "05 2231-07 123 2.pdf"}));
  EXPECT_EQ(main.statusLabel->text(), "Ready");

  // Closing the dialog without its buttons scans nothing, though the last use was "Scan".
  run.operatorScript.Expect("Enter Number, closed", [](QWidget* modal) {
    auto* dialog = qobject_cast<ui::EnterNumberDialog*>(modal);
    if (!dialog) return false;
    dialog->close();
    return true;
  });
  QTest::mouseClick(main.numberedScanButton, Qt::LeftButton);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  // The count stays at the two pages of the first scan.
  EXPECT_EQ(run.Listed().size(), 2);
  EXPECT_EQ(run.ScanFolderFiles(".pdf").size(), 2u);
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

}  // namespace
}  // namespace wexa::testing
