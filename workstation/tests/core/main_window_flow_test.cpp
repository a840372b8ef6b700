/*
 * Tests for the main window's flow and for the backup settings writer, each run on a
 * TestWorkstation that records UI calls and owns a temporary folder. Initialise must reset the
 * error counter and the call lines and leave the toolbar disabled. Leftover files are announced
 * only when there are some, and closing asks a question only while pages are listed.
 * WriteBackupSettings is checked by reading the written Wexa.ini back, and by the message it shows
 * when its folder does not exist.
 */
#include "core/main_window_flow.h"

#include <gtest/gtest.h>

#include "core/backup_settings.h"
#include "core/ini_file.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::TestWorkstation;

TEST(MainWindowFlow, CreationStartsWaitingWithAnEmptyState) {
  TestWorkstation t;
  // Non-default values are set first, so the assertions below show that Initialise clears them
  // rather than finding them already empty.
  t.ws.state.errorCounter = 4;
  t.ws.state.callLines = {"old"};
  MainWindowFlow(t.ws).Initialise();
  EXPECT_EQ(t.ui.statusText, "Waiting...");
  EXPECT_EQ(t.ws.state.errorCounter, 0);
  EXPECT_TRUE(t.ws.state.callLines.empty());
  EXPECT_FALSE(t.ws.state.toolbarEnabled);
}

TEST(MainWindowFlow, LeftoverFilesAreAnnouncedOnlyWhenThereAreAny) {
  TestWorkstation t;
  MainWindowFlow(t.ws).AnnounceLeftoverFiles(false);
  EXPECT_TRUE(t.ui.messages.empty());
  MainWindowFlow(t.ws).AnnounceLeftoverFiles(true);
  EXPECT_EQ(t.ui.messages, std::vector<std::string>{"Files found."});
}

TEST(MainWindowFlow, ClosingWithPagesListedNeedsAnExplicitYes) {
  struct Case {
    bool pagesListed;
    Answer answer;
    bool closes;
  };
  // With pages listed, only an explicit Yes closes; No and a closed question both keep the window
  // open. With nothing listed, no question is asked at all.
  const Case cases[] = {
      {false, Answer::No, true}, {true, Answer::Yes, true}, {true, Answer::No, false}, {true, Answer::Closed, false},
  };
  for (const auto& c : cases) {
    TestWorkstation t;
    if (c.pagesListed) t.ws.pageList.AddIdentifier("05 2231-07 12345 1");
    t.ui.yesNoAnswers = {c.answer};
    EXPECT_EQ(MainWindowFlow(t.ws).ConfirmClose(), c.closes);
    EXPECT_EQ(t.ui.questions.size(), c.pagesListed ? 1u : 0u);
  }
}

TEST(WriteBackupSettings, WritesTheBatchSettingsIntoTheBackupFolder) {
  TestWorkstation t;
  const auto folder = t.folder.path() / "Backup" / "BATCH7";
  std::filesystem::create_directories(folder);
  WriteBackupSettings(t.ui, folder, {"ftp.court.example", "scanner", "stored-secret", "/05/2231-07", "12/13/26 02:03:04"});

  const IniFile file(folder / "Wexa.ini");
  EXPECT_EQ(file.ReadString("FTP", "SERVER", ""), "ftp.court.example");
  EXPECT_EQ(file.ReadString("FTP", "UserName", ""), "scanner");
  EXPECT_EQ(file.ReadString("FTP", "Password", ""), "stored-secret");
  EXPECT_EQ(file.ReadString("FTP", "FTPPATH", ""), "/05/2231-07");
  EXPECT_EQ(file.ReadString("UPLOAD", "DATETIME", ""), "12/13/26 02:03:04");
  EXPECT_TRUE(t.ui.messages.empty());
}

TEST(WriteBackupSettings, ReportsAFileThatWasNotCreatedAndGoesOn) {
  TestWorkstation t;
  const auto folder = t.folder.path() / "Backup" / "MISSING";
  // The folder is never created, so writing Wexa.ini fails; the function reports the full file
  // path in a message and returns normally instead of throwing.
  WriteBackupSettings(t.ui, folder, {});
  EXPECT_EQ(t.ui.messages, std::vector<std::string>{"Error Creating Ini File: " + (folder / "Wexa.ini").string()});
}

}  // namespace
}  // namespace wexa
