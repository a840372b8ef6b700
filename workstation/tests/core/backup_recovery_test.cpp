/*
 * Tests BackupRecovery::Recover, which restores a backed-up batch into the workstation. A batch is
 * a folder holding PDFs, a list file named like the folder with one page per CRLF line, and
 * optionally a Wexa.ini with FTP settings. A test queues a folder in the fake UI's browse results
 * and then calls Recover. A successful restore copies the listed PDFs into the scan folder, lists
 * the pages in order, sets the FTP, batch, court and pool state and shows the first page. Each
 * failing batch must leave exactly one message ending "Nothing was restored." and must change
 * neither the state nor the scan folder. The cleanup of leftover ".restoring" copies by
 * MainWindowFlow::Initialise is tested here as well.
 */
#include "core/backup_recovery.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "core/ini_file.h"
#include "core/main_window_flow.h"
#include "core/secret_store.h"
#include "support/page_fixtures.h"
#include "support/synced_files.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::AddStoredPage;
using testing::FileNamesIn;
using testing::TestWorkstation;
using Entries = std::vector<std::string>;

class BackupRecoveryTest : public ::testing::Test {
 public:
  // Every field a recovery may overwrite gets a distinct old value, so each test can tell which
  // ones the restore replaced and which it left alone.
  BackupRecoveryTest() {
    auto& state = t.ws.state;
    state.server = "old.server";
    state.userName = "old-user";
    state.password = "old-pass";
    state.ftpPath = "/01/1111-11";
    state.textFileName = "OLD";
    state.courtCaption = "01";
    state.poolCaption = "1111-11";
  }

  // The list file inside this folder carries the folder's own name, BATCH7, and this is how
  // WriteBatch lays it out.
  std::filesystem::path Batch() const { return t.folder.path() / "Backup" / "BATCH7"; }
  // The batch has two pages, "05 2231-07 123 1" and "… 2". Its list names them without ".pdf", and
  // each PDF's text starts with "%PDF-". storedPassword goes into the Password key unchanged, so a
  // caller can pass either a sealed value or plain text.
  void WriteBatch(const std::string& storedPassword) {
    t.folder.Write("Backup/BATCH7/05 2231-07 123 1.pdf", "%PDF- one");
    t.folder.Write("Backup/BATCH7/05 2231-07 123 2.pdf", "%PDF- two");
    t.folder.Write("Backup/BATCH7/BATCH7", "05 2231-07 123 1\r\n05 2231-07 123 2\r\n");
    IniFile settings(Batch() / "Wexa.ini");
    settings.WriteString("FTP", "SERVER", "ftp.court.example");
    settings.WriteString("FTP", "UserName", "scanner");
    settings.WriteString("FTP", "Password", storedPassword);
    settings.WriteString("FTP", "FTPPATH", "/05/2231-07");
  }
  // Recover only sees a folder that was queued before it ran. When no folder is queued, the
  // browser behaves as cancelled, as the last test shows.
  void Choose(const std::filesystem::path& folder, const std::string& displayName) {
    t.ui.browsedFolders.push_back(BrowsedFolder{folder, displayName});
    BackupRecovery(t.ws).Recover();
  }

  // Holds the fake folder, UI, log, secrets, page list and working state that both the recovery
  // and the checks use.
  TestWorkstation t;
};

TEST_F(BackupRecoveryTest, RestoresTheBatchForTheNextUpload) {
  t.folder.Write("scan/05 2231-07 123 2.pdf", "an older scan of the same name");
  // The password is sealed with this workstation's own secrets, so the restore has to unseal it to
  // get "pass word&1" back.
  WriteBatch(SecretStore(t.secrets).Seal("pass word&1"));
  Choose(Batch(), "BATCH7");

  // The browser opens at the Backup folder under the workstation folder.
  EXPECT_TRUE(t.log.Contains("BROWSE " + (t.folder.path() / "Backup").string()));
  // Page list entries carry a leading blank before each identifier.
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 123 1", " 05 2231-07 123 2"}));
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"05 2231-07 123 1.pdf", "05 2231-07 123 2.pdf"}));
  EXPECT_EQ(t.folder.Read("scan/05 2231-07 123 2.pdf"), "%PDF- two");
  const auto& state = t.ws.state;
  EXPECT_EQ(state.server, "ftp.court.example");
  EXPECT_EQ(state.userName, "scanner");
  EXPECT_EQ(state.password, "pass word&1");
  EXPECT_EQ(state.ftpPath, "/05/2231-07");
  // The batch name becomes the text file name. Court "05" and pool "2231-07" are both cut from
  // FTPPATH "/05/2231-07".
  EXPECT_EQ(state.textFileName, "BATCH7");
  EXPECT_EQ(state.courtCaption, "05");
  EXPECT_EQ(state.poolCaption, "2231-07");
  // The first page is shown, then the viewer lets go of it.
  EXPECT_EQ(t.ws.pageList.Selection(), 0u);
  const auto& calls = t.log.calls;
  // Finds where page 1 was shown at index 0. The three log entries after it are not checked, and
  // the rest of the log must be exactly pause, status, clear and process, in that order.
  const auto shown = std::find(calls.begin(), calls.end(),
                               "pageViewer.ViewFile " + (t.folder.path() / "scan" / "05 2231-07 123 1.pdf").string() + " 0");
  ASSERT_NE(shown, calls.end());
  EXPECT_EQ(Entries(shown + 3, calls.end()), (Entries{"PAUSE 1000", "STATUS Ready", "pageViewer.ViewClear", "PROCESS"}));
  EXPECT_TRUE(t.ui.messages.empty());
  // The recovery copies the batch and leaves the backup folder, list file included, where it was.
  EXPECT_TRUE(std::filesystem::exists(Batch() / "BATCH7")) << "the backup stays as it was";
}

// The restored PDFs are on the disk under their passing names before they take their own.
TEST_F(BackupRecoveryTest, RestoredPdfsAreOnTheDiskBeforeTheyTakeTheirNames) {
  // A plain password needs no unsealing, which keeps this test about disk syncs only.
  WriteBatch("plain-pass");
  // Records the paths that get synced while it lives, so the test can ask which files and folders
  // reached the disk.
  testing::SyncedFiles synced;
  Choose(Batch(), "BATCH7");
  ASSERT_EQ(t.ws.pageList.Count(), 2u);
  for (const char* name : {"05 2231-07 123 1.pdf.restoring", "05 2231-07 123 2.pdf.restoring"})
    EXPECT_TRUE(synced.Contains(t.folder.path() / "scan" / name)) << name;
  EXPECT_TRUE(synced.Contains(t.folder.path() / "scan"));
}

// A Password value that is not in the sealed form is taken as it stands.
TEST_F(BackupRecoveryTest, ReadsThePlainPasswordOfOlderBackups) {
  WriteBatch("plain-pass");
  Choose(Batch(), "BATCH7");
  EXPECT_EQ(t.ws.state.password, "plain-pass");
  EXPECT_EQ(t.ws.state.server, "ftp.court.example");
}

// Also used by hand inside a test, where each case needs a folder of its own.
struct Fixture : BackupRecoveryTest {
  // testing::Test leaves TestBody pure virtual, so this empty override is what lets the table test
  // below build a fresh fixture, with its own folder, for each case.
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
         // A secret box for another workstation seals with a key this workstation's secrets cannot
         // open.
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
         // Setting keyProblem makes the fake secrets report the key file as damaged. The message
         // must then name WexaImage.key.
         c.t.secrets.keyProblem = "The key file " + c.t.secrets.KeyFile().string() + " is damaged.";
       },
       "WexaImage.key"},
      {"missing list file",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         // The batch keeps its PDFs and settings but loses the list file.
         std::filesystem::remove(c.Batch() / "BATCH7");
       },
       "Backup/BATCH7/BATCH7"},
      {"unreadable settings file",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         std::filesystem::remove(c.Batch() / "Wexa.ini");
         // A directory now stands where Wexa.ini belongs, so the name exists but cannot be read as
         // a file.
         std::filesystem::create_directories(c.Batch() / "Wexa.ini");
       },
       "Backup/BATCH7/Wexa.ini"},
      // The list file is the truth: a page it names must be there, readable, and an empty list is no batch.
      {"missing listed PDF",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         // The list now also names form 124, whose two PDFs were never written. The message must
         // name both of them, separated by a comma.
         c.t.folder.Write("Backup/BATCH7/BATCH7",
                          "05 2231-07 123 1\r\n05 2231-07 123 2\r\n05 2231-07 124 1\r\n05 2231-07 124 2\r\n");
       },
       "05 2231-07 124 1.pdf, 05 2231-07 124 2.pdf"},
      {"empty list",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         // The list file exists but names no page, so there is no batch to restore.
         c.t.folder.Write("Backup/BATCH7/BATCH7", "");
       },
       "Backup/BATCH7/BATCH7"},
      {"damaged PDF",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         // Page 2 no longer starts with "%PDF-". The message names the file followed by " (".
         c.t.folder.Write("Backup/BATCH7/05 2231-07 123 2.pdf", "cut short");
       },
       "05 2231-07 123 2.pdf ("},
      {"page listed twice",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         // Page 1 appears twice in the list. The message says which name is duplicated.
         c.t.folder.Write("Backup/BATCH7/BATCH7", "05 2231-07 123 1\r\n05 2231-07 123 2\r\n05 2231-07 123 1\r\n");
       },
       "listed twice: 05 2231-07 123 1"},
      {"scan folder unusable",
       [](BackupRecoveryTest& c) {
         c.WriteBatch("plain-pass");
         std::filesystem::remove_all(c.t.folder.path() / "scan");
         // A plain file takes the place of the scan folder, so nothing can be written there. The
         // message must name the first PDF that could not be copied.
         c.t.folder.Write("scan", "a file where the scan folder belongs");
       },
       "Backup/BATCH7/05 2231-07 123 1.pdf"},
  };
  // Each case runs on its own Fixture, so one spoiled batch never reaches the next case.
  for (const auto& c : cases) {
    Fixture fresh;
    fresh.t.folder.Write("scan/05 2231-07 123 2.pdf", "an older scan of the same name");
    c.spoil(fresh);
    // Takes snapshots of the state and of the scan listing before the attempt, so the checks below
    // can prove that nothing moved.
    const auto before = fresh.t.ws.state;
    const auto scanBefore = FileNamesIn(fresh.t.folder.path() / "scan");
    fresh.Choose(fresh.Batch(), "BATCH7");

    ASSERT_EQ(fresh.t.ui.messages.size(), 1u) << c.name;
    const auto& message = fresh.t.ui.messages[0];
    // Works out the text to look for in the message from named, as described at its field.
    EXPECT_NE(message.find(c.named.starts_with("Backup/") ? (fresh.t.folder.path() / c.named).string() : c.named),
              std::string::npos)
        << c.name << ": " << message;
    EXPECT_TRUE(message.ends_with("Nothing was restored.")) << c.name << ": " << message;
    EXPECT_TRUE(fresh.t.ws.pageList.Empty()) << c.name;
    EXPECT_EQ(FileNamesIn(fresh.t.folder.path() / "scan"), scanBefore) << c.name;
    // The content check only applies where the scan folder is still a folder, which is not so in
    // the "scan folder unusable" case.
    if (std::filesystem::is_directory(fresh.t.folder.path() / "scan")) {
      EXPECT_EQ(fresh.t.folder.Read("scan/05 2231-07 123 2.pdf"), "an older scan of the same name") << c.name;
    }
    const auto& state = fresh.t.ws.state;
    // Compares all seven fields that a successful restore sets, so any partial update fails the
    // case.
    EXPECT_EQ(std::tie(state.server, state.userName, state.password, state.ftpPath, state.textFileName, state.courtCaption,
                       state.poolCaption),
              std::tie(before.server, before.userName, before.password, before.ftpPath, before.textFileName,
                       before.courtCaption, before.poolCaption))
        << c.name;
    // No viewer call may happen, because every failure must be found before the first page is
    // shown.
    EXPECT_TRUE(fresh.t.log.StartingWith("pageViewer.").empty()) << c.name;
  }
}

TEST_F(BackupRecoveryTest, FolderWithoutSettingsKeepsTheFtpSettings) {
  // LOOSE has no Wexa.ini. Its TIFF is not listed and must not be copied, so the scan folder ends
  // up holding only the PDF.
  t.folder.Write("Backup/LOOSE/05 2231-07 9 1.pdf", "%PDF-");
  t.folder.Write("Backup/LOOSE/05 2231-07 9 1.tif", "TIFF, not part of a backup");
  t.folder.Write("Backup/LOOSE/LOOSE", "05 2231-07 9 1\r\n");
  Choose(t.folder.path() / "Backup" / "LOOSE", "LOOSE");
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 9 1"}));
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"05 2231-07 9 1.pdf"}));
  EXPECT_EQ(t.ws.state.server, "old.server");
  EXPECT_EQ(t.ws.state.password, "old-pass");
  EXPECT_EQ(t.ws.state.textFileName, "LOOSE");
}

// A backup written before backups were exact still holds the PDFs of a form deleted before the
// last upload: only what the list file names comes back, in its order.
TEST_F(BackupRecoveryTest, APdfTheListDoesNotNameIsNotTaken) {
  WriteBatch("plain-pass");
  t.folder.Write("Backup/BATCH7/05 2231-07 99 1.pdf", "%PDF- deleted form");
  t.folder.Write("Backup/BATCH7/05 2231-07 99 2.pdf", "%PDF- deleted form");
  // The list names page 2 before page 1, and the PDFs of form 99 are not listed at all.
  t.folder.Write("Backup/BATCH7/BATCH7", "05 2231-07 123 2\r\n05 2231-07 123 1\r\n");
  Choose(Batch(), "BATCH7");
  EXPECT_TRUE(t.ui.messages.empty());
  // The page list follows the list file's order. The scan listing is compared sorted and holds no
  // form 99.
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 123 2", " 05 2231-07 123 1"}));
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"05 2231-07 123 1.pdf", "05 2231-07 123 2.pdf"}));
}

// Court, pool and the settings describe the batch before the first page is shown: a page the
// viewer then fails on is an error of that page, and the batch is restored whole.
TEST_F(BackupRecoveryTest, EveryStateIsSetBeforeTheFirstPageIsShown) {
  WriteBatch("plain-pass");
  // The first ViewFile call checks that the state is already complete, then throws as if the
  // viewer failed.
  t.pageViewer.onViewFile = [this](const std::filesystem::path&) {
    const auto& state = t.ws.state;
    EXPECT_EQ(std::tie(state.server, state.ftpPath, state.textFileName, state.courtCaption, state.poolCaption),
              std::make_tuple("ftp.court.example", "/05/2231-07", "BATCH7", "05", "2231-07"));
    EXPECT_EQ(t.ws.pageList.Count(), 2u);
    throw std::runtime_error("the viewer failed on this page");
  };
  Choose(Batch(), "BATCH7");
  // The viewer's exception text becomes the only message. The restored state stays, the status
  // returns to Ready and the viewer is cleared.
  EXPECT_EQ(t.ui.messages, (Entries{"the viewer failed on this page"}));
  EXPECT_EQ(t.ws.state.poolCaption, "2231-07");
  EXPECT_EQ(t.ui.statusText, "Ready");
  EXPECT_TRUE(t.log.Contains("pageViewer.ViewClear"));
}

// A recovery cut short by a crash leaves its passing copies; the next start removes them.
TEST_F(BackupRecoveryTest, PassingCopiesLeftByACrashAreRemovedAtStart) {
  // A half-written ".restoring" copy lies next to a finished file. Initialise must delete only the
  // copy.
  t.folder.Write("scan/05 2231-07 123 1.pdf.restoring", "%PDF- half");
  t.folder.Write("scan/05 2231-07 123 1.pdf", "%PDF- kept");
  MainWindowFlow(t.ws).Initialise();
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"05 2231-07 123 1.pdf"}));
}

TEST_F(BackupRecoveryTest, DoesNothingWithPagesListedOrWhenTheBrowserIsCancelled) {
  WriteBatch("plain-pass");
  const auto before = t.ws.state;

  // No folder is queued, so the browser behaves as cancelled, but its BROWSE call is still logged.
  BackupRecovery(t.ws).Recover();  // cancelled
  EXPECT_TRUE(t.log.Contains("BROWSE " + (t.folder.path() / "Backup").string()));
  AddStoredPage(t, "05 2231-07 1 1");
  t.ui.browsedFolders.push_back(BrowsedFolder{Batch(), "BATCH7"});
  BackupRecovery(t.ws).Recover();  // a page is listed
  EXPECT_EQ(t.log.StartingWith("BROWSE").size(), 1u);

  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 1 1"}));
  EXPECT_EQ(t.ws.state.server, before.server);
  EXPECT_EQ(t.ws.state.password, before.password);
  EXPECT_EQ(t.ws.state.textFileName, before.textFileName);
  EXPECT_EQ(t.ws.state.courtCaption, before.courtCaption);
  EXPECT_EQ(t.ws.state.poolCaption, before.poolCaption);
  // Neither call may set any status text.
  EXPECT_TRUE(t.ui.statusTexts.empty());
  EXPECT_TRUE(t.log.StartingWith("pageViewer.").empty());
}

}  // namespace
}  // namespace wexa
