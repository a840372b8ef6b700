#include "core/backup_recovery.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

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
 public:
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
  WriteBatch(SecretStore(t.secrets).Seal("pass word&1"));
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

// Also used by hand inside a test, where each case needs a folder of its own.
struct Fixture : BackupRecoveryTest {
  void TestBody() override {}
};

TEST_F(BackupRecoveryTest, ABatchThatCannotBeReadWholeChangesNothing) {
  const struct {
    const char* name;
    std::function<void(BackupRecoveryTest&)> spoil;
    std::string named;  // a file the message names
  } cases[] = {
      {"password protected on another workstation",
       [](BackupRecoveryTest& c) {
         testing::TestSecretBox theirs("another workstation");
         c.WriteBatch(SecretStore(theirs).Seal("theirs"));
       },
       "Backup/BATCH7/Wexa.ini"},
      // The marker with nothing after it once reached libsodium as a null buffer.
      {"protected password of the marker alone", [](BackupRecoveryTest& c) { c.WriteBatch("{secretbox}"); },
       "Backup/BATCH7/Wexa.ini"},
      {"damaged key",
       [](BackupRecoveryTest& c) {
         c.WriteBatch(SecretStore(c.t.secrets).Seal("pass"));
         c.t.secrets.keyProblem = "The key file " + c.t.secrets.KeyFile().string() + " is damaged.";
       },
       "WexaImage.key"},
      {"missing list file",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         std::filesystem::remove(c.Batch() / "BATCH7");
       },
       "Backup/BATCH7/BATCH7"},
      {"unreadable settings file",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         std::filesystem::remove(c.Batch() / "Wexa.ini");
         std::filesystem::create_directories(c.Batch() / "Wexa.ini");
       },
       "Backup/BATCH7/Wexa.ini"},
      {"scan folder unusable",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         std::filesystem::remove_all(c.t.folder.path() / "scan");
         c.t.folder.Write("scan", "a file where the scan folder belongs");
       },
       "Backup/BATCH7/05 2231-07 123 1.pdf"},
  };
  for (const auto& c : cases) {
    Fixture fresh;
    fresh.t.folder.Write("scan/05 2231-07 123 2.pdf", "an older scan of the same name");
    c.spoil(fresh);
    const auto before = fresh.t.ws.state;
    const auto scanBefore = FileNamesIn(fresh.t.folder.path() / "scan");
    fresh.Choose(fresh.Batch(), "BATCH7");

    ASSERT_EQ(fresh.t.ui.messages.size(), 1u) << c.name;
    const auto& message = fresh.t.ui.messages[0];
    EXPECT_NE(message.find(c.named.starts_with("Backup") ? (fresh.t.folder.path() / c.named).string() : c.named),
              std::string::npos)
        << c.name << ": " << message;
    EXPECT_TRUE(message.ends_with("Nothing was restored.")) << c.name << ": " << message;
    EXPECT_TRUE(fresh.t.ws.FBox.Empty()) << c.name;
    EXPECT_EQ(FileNamesIn(fresh.t.folder.path() / "scan"), scanBefore) << c.name;
    if (std::filesystem::is_directory(fresh.t.folder.path() / "scan")) {
      EXPECT_EQ(fresh.t.folder.Read("scan/05 2231-07 123 2.pdf"), "an older scan of the same name") << c.name;
    }
    const auto& state = fresh.t.ws.state;
    EXPECT_EQ(std::tie(state.server, state.userName, state.password, state.ftpPath, state.textFileName, state.lbCourt,
                       state.lbPool),
              std::tie(before.server, before.userName, before.password, before.ftpPath, before.textFileName,
                       before.lbCourt, before.lbPool))
        << c.name;
    EXPECT_TRUE(fresh.t.log.StartingWith("PDFV.").empty()) << c.name;
  }
}

TEST_F(BackupRecoveryTest, FolderWithoutSettingsKeepsTheFtpSettings) {
  t.folder.Write("Backup/LOOSE/05 2231-07 9 1.PDF", "PDF");
  t.folder.Write("Backup/LOOSE/05 2231-07 9 1.tif", "TIFF, not part of a backup");
  t.folder.Write("Backup/LOOSE/LOOSE", "05 2231-07 9 1\r\n");
  Choose(t.folder.path() / "Backup" / "LOOSE", "LOOSE");
  EXPECT_EQ(t.ws.FBox.Entries(), (Entries{" 05 2231-07 9 1"}));
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"05 2231-07 9 1.PDF"}));
  EXPECT_EQ(t.ws.state.server, "old.server");
  EXPECT_EQ(t.ws.state.password, "old-pass");
  EXPECT_EQ(t.ws.state.textFileName, "LOOSE");
}

TEST_F(BackupRecoveryTest, FolderWithoutPdfsEmptiesCourtAndPool) {
  t.folder.Write("Backup/EMPTY/EMPTY", "");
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
