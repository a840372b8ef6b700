#include "core/backup_recovery.h"

#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "core/secret_store.h"
#include "support/page_fixtures.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::AddStoredPage;
using testing::FileNamesIn;
using testing::TestWorkstation;
using Entries = std::vector<std::string>;

class BackupRecoveryTest : public ::testing::Test {
 protected:
  BackupRecoveryTest() {
    auto& state = t.ws.state;
    state.server = "old.server";
    state.userName = "old-user";
    state.password = "old-pass";
    state.ftpPath = "/01/1111-11";
    state.textFileName = "OLD";
    state.lbCourt = "01";
    state.lbPool = "1111-11";
  }

  std::filesystem::path Batch() const { return t.folder.path() / "Backup" / "BATCH7"; }
  void WriteBatch(const std::string& storedPassword) {
    t.folder.Write("Backup/BATCH7/05 2231-07 123 1.pdf", "PDF one");
    t.folder.Write("Backup/BATCH7/05 2231-07 123 2.pdf", "PDF two");
    t.folder.Write("Backup/BATCH7/BATCH7", "05 2231-07 123 1\r\n05 2231-07 123 2\r\n");
    IniFile settings(Batch() / "Wexa.ini");
    settings.WriteString("FTP", "SERVER", "ftp.court.example");
    settings.WriteString("FTP", "UserName", "scanner");
    settings.WriteString("FTP", "Password", storedPassword);
    settings.WriteString("FTP", "FTPPATH", "/05/2231-07");
  }
  void Choose(const std::filesystem::path& folder, const std::string& displayName) {
    t.ui.browsedFolders.push_back(BrowsedFolder{folder, displayName});
    BackupRecovery(t.ws).LMDSpeedButton4Click();
  }

  TestWorkstation t;
};

TEST_F(BackupRecoveryTest, RestoresTheBatchForTheNextUpload) {
  t.folder.Write("scan/05 2231-07 123 2.pdf", "an older scan of the same name");
  WriteBatch(SecretStore::InProgramFolder(t.folder.path()).Seal("pass word&1"));
  Choose(Batch(), "BATCH7");

  EXPECT_TRUE(t.log.Contains("BROWSE " + (t.folder.path() / "Backup").string()));
  EXPECT_EQ(t.ws.FBox.Entries(), (Entries{" 05 2231-07 123 1", " 05 2231-07 123 2"}));
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"05 2231-07 123 1.pdf", "05 2231-07 123 2.pdf"}));
  EXPECT_EQ(t.folder.Read("scan/05 2231-07 123 2.pdf"), "PDF two");
  const auto& state = t.ws.state;
  EXPECT_EQ(state.server, "ftp.court.example");
  EXPECT_EQ(state.userName, "scanner");
  EXPECT_EQ(state.password, "pass word&1");
  EXPECT_EQ(state.ftpPath, "/05/2231-07");
  EXPECT_EQ(state.textFileName, "BATCH7");
  EXPECT_EQ(state.lbCourt, "05");
  EXPECT_EQ(state.lbPool, "2231-07");
  // The first page is shown, then the viewer lets go of it.
  EXPECT_EQ(t.ws.FBox.Selection(), 0u);
  const auto& calls = t.log.calls;
  const auto shown = std::find(calls.begin(), calls.end(),
                               "PDFV.ViewFile " + (t.folder.path() / "scan" / "05 2231-07 123 1.pdf").string() + " 0");
  ASSERT_NE(shown, calls.end());
  EXPECT_EQ(Entries(shown + 3, calls.end()), (Entries{"PAUSE 1000", "STATUS Ready", "PDFV.ViewClear", "PROCESS"}));
  EXPECT_TRUE(t.ui.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(Batch() / "BATCH7")) << "the backup stays as it was";
}

TEST_F(BackupRecoveryTest, ReadsThePlainPasswordOfOlderBackups) {
  WriteBatch("plain-pass");
  Choose(Batch(), "BATCH7");
  EXPECT_EQ(t.ws.state.password, "plain-pass");
  EXPECT_EQ(t.ws.state.server, "ftp.court.example");
}

TEST_F(BackupRecoveryTest, PasswordProtectedOnAnotherWorkstationStaysAsItWas) {
  TestWorkstation other;
  WriteBatch(SecretStore::InProgramFolder(other.folder.path()).Seal("theirs"));
  Choose(Batch(), "BATCH7");
  EXPECT_EQ(t.ws.state.password, "old-pass");
  EXPECT_EQ(t.ws.state.server, "ftp.court.example");
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_NE(t.ui.messages[0].find((Batch() / "Wexa.ini").string()), std::string::npos);
}

// The protected form's marker with nothing after it once reached libsodium as a null buffer.
TEST_F(BackupRecoveryTest, PasswordOfTheMarkerAloneStaysAsItWas) {
  SecretStore::InProgramFolder(t.folder.path()).Seal("a key exists");
  WriteBatch("{secretbox}");
  Choose(Batch(), "BATCH7");
  EXPECT_EQ(t.ws.state.password, "old-pass");
  EXPECT_EQ(t.ws.state.server, "ftp.court.example");
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_NE(t.ui.messages[0].find((Batch() / "Wexa.ini").string()), std::string::npos);
}

TEST_F(BackupRecoveryTest, FolderWithoutSettingsKeepsTheFtpSettings) {
  t.folder.Write("Backup/LOOSE/05 2231-07 9 1.PDF", "PDF");
  t.folder.Write("Backup/LOOSE/05 2231-07 9 1.tif", "TIFF, not part of a backup");
  Choose(t.folder.path() / "Backup" / "LOOSE", "LOOSE");
  EXPECT_EQ(t.ws.FBox.Entries(), (Entries{" 05 2231-07 9 1"}));
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"05 2231-07 9 1.PDF"}));
  EXPECT_EQ(t.ws.state.server, "old.server");
  EXPECT_EQ(t.ws.state.password, "old-pass");
  EXPECT_EQ(t.ws.state.textFileName, "LOOSE");
}

TEST_F(BackupRecoveryTest, FolderWithoutPdfsEmptiesCourtAndPool) {
  std::filesystem::create_directories(t.folder.path() / "Backup" / "EMPTY");
  Choose(t.folder.path() / "Backup" / "EMPTY", "EMPTY");
  EXPECT_TRUE(t.ws.FBox.Empty());
  EXPECT_EQ(t.ws.state.lbCourt, "");
  EXPECT_EQ(t.ws.state.lbPool, "");
  EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(BackupRecoveryTest, DoesNothingWithPagesListedOrWhenTheBrowserIsCancelled) {
  WriteBatch("plain-pass");
  const auto before = t.ws.state;

  BackupRecovery(t.ws).LMDSpeedButton4Click();  // cancelled
  EXPECT_TRUE(t.log.Contains("BROWSE " + (t.folder.path() / "Backup").string()));
  AddStoredPage(t, "05 2231-07 1 1");
  t.ui.browsedFolders.push_back(BrowsedFolder{Batch(), "BATCH7"});
  BackupRecovery(t.ws).LMDSpeedButton4Click();  // a page is listed
  EXPECT_EQ(t.log.StartingWith("BROWSE").size(), 1u);

  EXPECT_EQ(t.ws.FBox.Entries(), (Entries{" 05 2231-07 1 1"}));
  EXPECT_EQ(t.ws.state.server, before.server);
  EXPECT_EQ(t.ws.state.password, before.password);
  EXPECT_EQ(t.ws.state.textFileName, before.textFileName);
  EXPECT_EQ(t.ws.state.lbCourt, before.lbCourt);
  EXPECT_EQ(t.ws.state.lbPool, before.lbPool);
  EXPECT_TRUE(t.ui.statusTexts.empty());
  EXPECT_TRUE(t.log.StartingWith("PDFV.").empty());
}

}  // namespace
}  // namespace wexa
