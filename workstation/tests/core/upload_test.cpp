/*
 * Tests for Upload::Send. It checks the listed pages and the batch name, then writes a backup
 * folder holding the PDFs, the list file and settings with a sealed password. It connects by FTP,
 * stores each PDF, then stores the text file once per page, one line longer each time, and
 * compares sizes on the server. On success it empties the list and state and closes the program.
 * The fixture fills in the server settings, batch name, court and pool and stores four pages.
 * Other cases show each way the upload stops while leaving everything in place, so a later Send
 * can finish.
 */
#include "core/upload.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/ini_file.h"
#include "core/safe_name.h"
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

const Entries kPages = {"05 2231-07 11 1", "05 2231-07 11 2", "05 2231-07 12 1", "05 2231-07 12 2"};

// Joins the first count lines, each ended by CR LF, which is the form the list file has on disk
// and on the server.
std::string CrLfLines(const Entries& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += lines[i] + "\r\n";
  return text;
}

// Every name in a folder, folders included, sorted.
Entries NamesIn(const std::filesystem::path& folder) {
  Entries names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fixed clock passed to Upload, so the test-run name built from date and time is the same on
// every run.
std::chrono::system_clock::time_point FixedTime() { return std::chrono::system_clock::from_time_t(1797163502); }

class UploadTest : public ::testing::Test {
 protected:
  UploadTest() {
    auto& state = t.ws.state;
    state.server = "ftp.court.example";
    state.userName = "scanner";
    state.password = "pass word&1";
    state.ftpPath = "/05/2231-07";
    state.textFileName = "BATCH7";
    state.courtCaption = "05";
    state.poolCaption = "2231-07";
    for (const auto& page : kPages) AddStoredPage(t, page);
  }

  void Send() { Upload(t.ws, FixedTime).Send(); }
  std::filesystem::path Backup() const { return t.folder.path() / "Backup" / "BATCH7"; }
  // Looks a name up under the remote folder and returns "<missing>" when it is absent, so a
  // mismatch shows in the failure output.
  std::string Remote(const std::string& name) const {
    const auto found = t.ftp.remoteFiles.find("/05/2231-07/" + name);
    return found == t.ftp.remoteFiles.end() ? std::string("<missing>") : found->second;
  }
  // The upload stopped with everything still in place for another attempt.
  void ExpectNothingCleanedAway() const {
    EXPECT_EQ(t.ws.pageList.Count(), kPages.size());
    EXPECT_EQ(t.ws.state.textFileName, "BATCH7");
    EXPECT_EQ(t.ws.state.server, "ftp.court.example");
    EXPECT_FALSE(t.log.Contains("MESSAGE Transfer Completed"));
    EXPECT_FALSE(t.log.Contains("CLOSE"));
    EXPECT_FALSE(t.ftp.connected);
  }

  TestWorkstation t;
};

TEST_F(UploadTest, SendsEveryPdfAndTheGrowingTextFileThenCloses) {
  // The text file as the server receives it at each store.
  Entries textFileAtEachStore;
  // This hook never fails a command; it only records the local text file each time that file is
  // stored.
  t.ftp.failOn = [&](const std::string& command) {
    if (command == "STOR BATCH7.txt") textFileAtEachStore.push_back(t.folder.Read("scan/TextFiles/BATCH7.txt"));
    return false;
  };
  Send();

  Entries expectedFtp = {"CONNECT ftp.court.example scanner pass word&1", "CWD /05/2231-07"};
  for (const auto& page : kPages) {
    expectedFtp.push_back("STOR " + page + ".pdf");
    expectedFtp.push_back("SIZE " + page + ".pdf");
  }
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    expectedFtp.push_back("STOR BATCH7.txt");
    expectedFtp.push_back("SIZE BATCH7.txt");
  }
  expectedFtp.push_back("DISCONNECT");
  Entries ftp;
  // Only the connection and transfer commands are kept from the log, in order, for comparison.
  for (const auto& call : t.log.calls) {
    for (const char* prefix : {"CONNECT ", "CWD ", "STOR ", "SIZE ", "DISCONNECT"}) {
      if (call.rfind(prefix, 0) == 0) ftp.push_back(call);
    }
  }
  EXPECT_EQ(ftp, expectedFtp);
  // The text file is stored once per page, one CR LF line longer each time, so the server always
  // holds every name sent so far.
  EXPECT_EQ(textFileAtEachStore, (Entries{CrLfLines(kPages, 1), CrLfLines(kPages, 2), CrLfLines(kPages, 3),
                                          CrLfLines(kPages, 4)}));
  EXPECT_EQ(Remote("BATCH7.txt"), CrLfLines(kPages, 4));
  EXPECT_EQ(Remote("05 2231-07 12 1.pdf"), "PDF 05 2231-07 12 1");

  EXPECT_EQ(t.ui.messages, (Entries{"Transfer Completed"}));
  EXPECT_TRUE(t.ws.pageList.Empty());
  EXPECT_EQ(t.ws.state.textFileName, "");
  EXPECT_EQ(t.ws.state.server, "");
  EXPECT_EQ(t.log.calls.back(), "CLOSE");
  EXPECT_TRUE(t.log.Contains("PAUSE 2000"));
  // After success the status bar is hidden, and a pause of 2000 is logged before the close.
  EXPECT_FALSE(t.ui.statusVisible);
  EXPECT_EQ(t.ui.statusTexts.front(), "Creating Backup...");
  for (const char* status : {"Backing Up Files...05 2231-07 11 1.pdf", "Connecting...", "Creating List...",
                             "Transferring Files...", "Transferring PDFs...05 2231-07 12 2.pdf",
                             "Transferring Text File...BATCH7.txt", "Transfer Finished"}) {
    EXPECT_TRUE(t.log.Contains(std::string("STATUS ") + status)) << status;
  }
  EXPECT_EQ(t.ui.statusTexts.back(), "Ready");
}

TEST_F(UploadTest, KeepsABackupWithTheListAndAProtectedPassword) {
  Send();
  Entries backupFiles;
  for (const auto& page : kPages) backupFiles.push_back(page + ".pdf");
  // The backup holds the PDFs, the list file under the bare batch name and Wexa.ini. The local
  // text file, by contrast, gets .txt.
  backupFiles.push_back("BATCH7");
  backupFiles.push_back("Wexa.ini");
  std::sort(backupFiles.begin(), backupFiles.end());
  EXPECT_EQ(FileNamesIn(Backup()), backupFiles);
  EXPECT_EQ(t.folder.Read("Backup/BATCH7/BATCH7"), CrLfLines(kPages, 4));
  EXPECT_EQ(t.folder.Read("Backup/BATCH7/05 2231-07 11 2.pdf"), "PDF 05 2231-07 11 2");
  EXPECT_EQ(t.folder.Read("scan/TextFiles/BATCH7.txt"), CrLfLines(kPages, 4));

  const IniFile settings(Backup() / "Wexa.ini");
  EXPECT_EQ(settings.ReadString("FTP", "SERVER", ""), "ftp.court.example");
  EXPECT_EQ(settings.ReadString("FTP", "UserName", ""), "scanner");
  EXPECT_EQ(settings.ReadString("FTP", "FTPPATH", ""), "/05/2231-07");
  const auto stored = settings.ReadString("FTP", "Password", "");
  // The password is written sealed: its plain text is absent from the file, and opening the stored
  // value with the workstation's box gives it back.
  EXPECT_EQ(t.folder.Read("Backup/BATCH7/Wexa.ini").find("pass word&1"), std::string::npos);
  EXPECT_EQ(SecretStore(t.secrets).Open(stored), "pass word&1");
}

TEST_F(UploadTest, StopsBeforeWritingAnythingForTheseLists) {
  const struct {
    const char* name;
    Entries pages;
    std::string textFileName;
    Answer testRunAnswer;
    Entries messages;
  } cases[] = {
      {"empty list", {}, "BATCH7", Answer::Yes, {}},
      {"test run declined", kPages, "", Answer::No, {}},
      {"test run question closed", kPages, "", Answer::Closed, {}},
      {"error page", {"05 2231-07 11 1", "05 2231-07 ERR0003 1", "05 2231-07 ERR0004 1"}, "BATCH7", Answer::Yes,
       {"You need to fix errors first."}},
      {"no number", {"05 2231-07 11 1", "05 2231-07  1"}, "BATCH7", Answer::Yes, {"You need to fix errors first."}},
      {"six digits", {"05 2231-07 123456 1"}, "BATCH7", Answer::Yes, {"You need to fix errors first."}},
      {"number 00", {"05 2231-07 00 1"}, "BATCH7", Answer::Yes, {"You need to fix errors first."}},
      {"number 000", {"05 2231-07 000 2"}, "BATCH7", Answer::Yes, {"You need to fix errors first."}},
      {"leading zero", {"05 2231-07 123 1", "05 2231-07 0123 2"}, "BATCH7", Answer::Yes,
       {"You need to fix errors first."}},
      {"no page character", {"05 2231-07 11 "}, "BATCH7", Answer::Yes, {"You need to fix errors first."}},
      {"blank inside the number", {"05 2231-07 1 1 2"}, "BATCH7", Answer::Yes, {"You need to fix errors first."}},
      {"letter in the number", {"05 2231-07 1A 2"}, "BATCH7", Answer::Yes, {"You need to fix errors first."}},
      {"another pool", {"05 2231-08 11 1"}, "BATCH7", Answer::Yes, {"You need to fix errors first."}},
      {"batch name leaving its folder", kPages, "../BATCH7", Answer::Yes,
       {"The text file name \"../BATCH7\" cannot be used: it holds a path separator."}},
  };
  // Every case stops before any backup folder or connection exists, and the list is kept. Invalid
  // pages include error names, empty or six-digit numbers, zero or leading-zero numbers, missing
  // page characters, blanks or letters in the number, and another pool. An empty batch name leads
  // to the test-run question, where only Yes goes on.
  for (const auto& c : cases) {
    TestWorkstation fresh;
    fresh.ws.state.server = "ftp.court.example";
    fresh.ws.state.textFileName = c.textFileName;
    fresh.ws.state.courtCaption = "05";
    fresh.ws.state.poolCaption = "2231-07";
    for (const auto& page : c.pages) AddStoredPage(fresh, page);
    fresh.ui.yesNoAnswers.push_back(c.testRunAnswer);
    Upload(fresh.ws, FixedTime).Send();
    EXPECT_EQ(fresh.ui.messages, c.messages) << c.name;
    EXPECT_FALSE(fresh.folder.Exists("Backup")) << c.name;
    EXPECT_TRUE(fresh.log.StartingWith("CONNECT").empty()) << c.name;
    EXPECT_EQ(fresh.ws.pageList.Count(), c.pages.size()) << c.name;
  }
}

TEST(Upload, ShowsTheFirstErrorPage) {
  TestWorkstation fresh;
  fresh.ws.state.courtCaption = "05";
  fresh.ws.state.poolCaption = "2231-07";
  for (const char* page : {"05 2231-07 11 1", "05 2231-07  1", "05 2231-07 ERR0004 1"}) AddStoredPage(fresh, page);
  fresh.ws.state.textFileName = "BATCH7";
  Upload(fresh.ws).Send();
  // Send selects the first invalid entry, index 1 (the one without a number), and loads its TIFF
  // for viewing.
  EXPECT_EQ(fresh.ws.pageList.Selection(), 1u);
  EXPECT_TRUE(fresh.log.Contains("imaging.LoadImageFile " +
                                 (fresh.folder.path() / "scan" / "05 2231-07  1.tif").string() + " -> 1"));
}

TEST_F(UploadTest, TestRunIsNamedByDateAndTimeInValidFileNameCharacters) {
  t.ws.state.textFileName.clear();
  t.ui.yesNoAnswers.push_back(Answer::Yes);
  Send();
  // TestRunName is rebuilt from the same fixed time, so it equals the name Send used.
  const auto name = Upload::TestRunName(FixedTime());
  EXPECT_EQ(t.ui.questions, (Entries{"Text File Name is Blank, Do you want to run test?"}));
  EXPECT_EQ(name.substr(0, 4), "Test");
  EXPECT_EQ(FileNameProblem(name), std::nullopt);
  EXPECT_EQ(name.find(' '), std::string::npos);
  EXPECT_TRUE(t.folder.Exists("Backup/" + name + "/" + name));
  EXPECT_EQ(Remote(name + ".txt"), CrLfLines(kPages, 4));
}

TEST_F(UploadTest, PageWithoutPdfIsListedButNotSent) {
  // With one PDF gone, the page is still written into the text file but not sent. The backup into
  // BATCH7..new fails on that file, so no backup is put in place, yet the transfer still
  // completes.
  std::filesystem::remove(t.folder.path() / "scan" / "05 2231-07 11 2.pdf");
  Send();
  const auto scan = (t.folder.path() / "scan").string();
  const auto fresh = t.folder.path() / "Backup" / "BATCH7..new";
  EXPECT_EQ(t.ui.messages, (Entries{scan + "/05 2231-07 11 2.pdf Source File not Found.",
                                    (fresh / "05 2231-07 11 2.pdf").string() + " Error Creating Backup File.",
                                    "Transfer Completed"}));
  EXPECT_FALSE(t.log.Contains("STOR 05 2231-07 11 2.pdf"));
  EXPECT_FALSE(t.log.Contains("SIZE 05 2231-07 11 2.pdf"));
  // A backup without a listed page's PDF is no backup of the batch: none is put in place.
  EXPECT_FALSE(t.folder.Exists("Backup/BATCH7"));
  EXPECT_FALSE(t.folder.Exists("Backup/BATCH7..new"));
  EXPECT_EQ(Remote("BATCH7.txt"), CrLfLines(kPages, 4));
}

// Each upload's backup holds exactly the batch as it is sent, whatever an earlier upload of the
// same batch left; a backup that cannot be written whole leaves the last complete one.
TEST_F(UploadTest, TheBackupIsAnExactSnapshotOfTheBatch) {
  // Connecting fails on this first Send, so it stops after the backup is written, and the backup
  // lists all four pages.
  t.ftp.connectLeavesDisconnected = true;
  Send();  // stops at the connection, after the backup of four pages
  ASSERT_EQ(FileNamesIn(Backup()),
            (Entries{"05 2231-07 11 1.pdf", "05 2231-07 11 2.pdf", "05 2231-07 12 1.pdf", "05 2231-07 12 2.pdf",
                     "BATCH7", "Wexa.ini"}));

  // The operator deletes the form 11 and sends again.
  t.ws.pageList.Clear();
  for (const auto* page : {"05 2231-07 11 1", "05 2231-07 11 2"})
    std::filesystem::remove(t.folder.path() / "scan" / (std::string(page) + ".pdf"));
  t.folder.Write("scan/05 2231-07 12 2.pdf", "PDF 12 2, scanned again");
  for (const auto* page : {"05 2231-07 12 1", "05 2231-07 12 2"}) t.ws.pageList.Append(PageList::EntryFor(page));
  t.ui.messages.clear();
  // Form 11 is gone and page 12 2 was scanned again. The backup now matches the new list exactly,
  // and no ..new folder remains beside it.
  Send();
  EXPECT_EQ(FileNamesIn(Backup()), (Entries{"05 2231-07 12 1.pdf", "05 2231-07 12 2.pdf", "BATCH7", "Wexa.ini"}));
  EXPECT_EQ(t.folder.Read("Backup/BATCH7/BATCH7"), "05 2231-07 12 1\r\n05 2231-07 12 2\r\n");
  EXPECT_EQ(t.folder.Read("Backup/BATCH7/05 2231-07 12 2.pdf"), "PDF 12 2, scanned again");
  EXPECT_EQ(NamesIn(t.folder.path() / "Backup"), (Entries{"BATCH7"})) << "no passing folder stays";

  // A page whose PDF has gone cannot be backed up: the last complete backup stays as it was.
  std::filesystem::remove(t.folder.path() / "scan" / "05 2231-07 12 1.pdf");
  t.ui.messages.clear();
  // With a PDF missing, the new backup cannot be completed, so the previous one stays. The
  // connection error follows because connecting still fails.
  Send();
  ASSERT_EQ(t.ui.messages.size(), 3u);
  EXPECT_TRUE(t.ui.messages[0].ends_with(" Source File not Found.")) << t.ui.messages[0];
  EXPECT_TRUE(t.ui.messages[1].ends_with(" Error Creating Backup File.")) << t.ui.messages[1];
  EXPECT_EQ(t.ui.messages[2], "Connection Error");
  EXPECT_EQ(FileNamesIn(Backup()), (Entries{"05 2231-07 12 1.pdf", "05 2231-07 12 2.pdf", "BATCH7", "Wexa.ini"}));
  EXPECT_EQ(NamesIn(t.folder.path() / "Backup"), (Entries{"BATCH7"}));
}

// Every file of the backup is on the disk before the backup is put in place.
TEST_F(UploadTest, TheBackupIsOnTheDiskBeforeItTakesItsPlace) {
  // SyncedFiles records which paths were flushed to disk. These must include every file of the new
  // backup, its folder, the Backup folder itself, and Wexa.ini under its .tmp name.
  testing::SyncedFiles synced;
  Send();
  const auto fresh = t.folder.path() / "Backup" / "BATCH7..new";
  for (const auto& page : kPages) EXPECT_TRUE(synced.Contains(fresh / (page + ".pdf"))) << page;
  EXPECT_TRUE(synced.Contains(fresh / "BATCH7"));
  EXPECT_TRUE(synced.Contains(fresh / "Wexa.ini.tmp"));
  EXPECT_TRUE(synced.Contains(fresh));
  EXPECT_TRUE(synced.Contains(t.folder.path() / "Backup"));
}

TEST_F(UploadTest, BackupFolderThatCannotBeCreatedStopsTheUpload) {
  // A plain file named Backup blocks creating the folder, so the upload stops with the message
  // before connecting.
  t.folder.Write("Backup", "a file where the folder belongs");
  Send();
  EXPECT_EQ(t.ui.messages, (Entries{"Could not create Backup folder: " + Backup().string()}));
  EXPECT_TRUE(t.log.StartingWith("CONNECT").empty());
  ExpectNothingCleanedAway();
}

TEST_F(UploadTest, EmptyServerStopsAfterTheBackup) {
  // An empty server is caught only after the backup is written. The message begins with a blank
  // before "Invalid.", and the status names the cause.
  t.ws.state.server.clear();
  Send();
  EXPECT_EQ(t.ui.messages, (Entries{" Invalid."}));
  EXPECT_EQ(t.ui.statusText, "Server Name is Blank...");
  EXPECT_TRUE(t.folder.Exists("Backup/BATCH7/BATCH7"));
  EXPECT_TRUE(t.log.StartingWith("CONNECT").empty());
}

TEST_F(UploadTest, TriesToConnectTwiceAndThenReportsTheConnectionError) {
  // With connectLeavesDisconnected, no connect leaves a connection. Send tries twice, reports once
  // and never changes directory.
  t.ftp.connectLeavesDisconnected = true;
  Send();
  EXPECT_EQ(t.log.StartingWith("CONNECT").size(), 2u);
  EXPECT_EQ(t.ui.messages, (Entries{"Connection Error"}));
  EXPECT_TRUE(t.log.StartingWith("CWD").empty());
  ExpectNothingCleanedAway();

  // The second attempt rewrites the same backup and sends everything.
  t.ftp.connectLeavesDisconnected = false;
  t.ui.messages.clear();
  Send();
  EXPECT_EQ(t.ui.messages, (Entries{"Transfer Completed"}));
  EXPECT_EQ(t.folder.Read("Backup/BATCH7/BATCH7"), CrLfLines(kPages, 4));
}

TEST_F(UploadTest, FtpErrorMidUploadClosesTheConnectionSoTheUploadCanBeRepeated) {
  // On a fresh workstation with the fixture's state, each of these commands fails in turn and
  // FtpError escapes Send. The connection is closed first, the status reads "Transfer Failed" and
  // the list stays, so a second Send without failures completes.
  for (const char* failing : {"CONNECT ftp.court.example scanner pass word&1", "CWD /05/2231-07",
                              "STOR 05 2231-07 12 1.pdf", "STOR BATCH7.txt"}) {
    TestWorkstation fresh;
    fresh.ws.state = t.ws.state;
    // The copied state would point at the fixture's folder, so the program folder is set to this
    // workstation's own.
    fresh.ws.state.programFolder = fresh.folder.path();
    for (const auto& page : kPages) AddStoredPage(fresh, page);
    const std::string failingCommand = failing;
    fresh.ftp.failOn = [failingCommand](const std::string& command) { return command == failingCommand; };

    EXPECT_THROW(Upload(fresh.ws, FixedTime).Send(), FtpError) << failing;
    EXPECT_FALSE(fresh.ftp.connected) << failing;
    EXPECT_EQ(fresh.log.calls.back(), "DISCONNECT") << failing;
    EXPECT_EQ(fresh.ws.pageList.Count(), kPages.size()) << failing;
    EXPECT_FALSE(fresh.log.Contains("MESSAGE Transfer Completed")) << failing;
    EXPECT_EQ(fresh.ui.statusText, "Transfer Failed") << failing;

    fresh.ftp.failOn = nullptr;
    Upload(fresh.ws, FixedTime).Send();
    EXPECT_EQ(fresh.ui.messages, (Entries{"Transfer Completed"})) << failing;
  }
}

TEST_F(UploadTest, FileThatDidNotArriveWholeStopsBeforeTransferCompleted) {
  // Each PDF holds "PDF " plus a 15-character name, 19 bytes. The text file's first version is one
  // 15-character line plus CR LF, 17 bytes. A short or unsized PDF stops before the text file is
  // stored; a short text file is caught at its first store.
  const struct {
    const char* name;
    std::function<void(testing::RecordingFtp&)> breakServer;
    const char* reported;
    bool textFileStored;
  } cases[] = {
      {"short PDF", [](testing::RecordingFtp& ftp) { ftp.shortenStoreBy["05 2231-07 11 2.pdf"] = 3; },
       "05 2231-07 11 2.pdf (19 bytes sent, 16 bytes on the server)", false},
      {"PDF without size",
       [](testing::RecordingFtp& ftp) {
         ftp.failOn = [](const std::string& command) { return command == "SIZE 05 2231-07 12 1.pdf"; };
       },
       "05 2231-07 12 1.pdf (19 bytes sent, the server reports no size)", false},
      {"short text file", [](testing::RecordingFtp& ftp) { ftp.shortenStoreBy["BATCH7.txt"] = 1; },
       "BATCH7.txt (17 bytes sent, 16 bytes on the server)", true},
  };
  for (const auto& c : cases) {
    TestWorkstation fresh;
    fresh.ws.state = t.ws.state;
    fresh.ws.state.programFolder = fresh.folder.path();
    for (const auto& page : kPages) AddStoredPage(fresh, page);
    c.breakServer(fresh.ftp);
    Upload(fresh.ws, FixedTime).Send();

    ASSERT_EQ(fresh.ui.messages.size(), 1u) << c.name;
    EXPECT_NE(fresh.ui.messages[0].find(c.reported), std::string::npos) << c.name << ": " << fresh.ui.messages[0];
    EXPECT_EQ(fresh.ui.statusText, "Transfer Incomplete") << c.name;
    EXPECT_EQ(!fresh.log.StartingWith("STOR BATCH7.txt").empty(), c.textFileStored) << c.name;
    EXPECT_TRUE(fresh.log.Contains("DISCONNECT")) << c.name;
    EXPECT_FALSE(fresh.ftp.connected) << c.name;
    EXPECT_EQ(fresh.ws.pageList.Count(), kPages.size()) << c.name;
    EXPECT_EQ(fresh.ws.state.textFileName, "BATCH7") << c.name;
    EXPECT_FALSE(fresh.log.Contains("CLOSE")) << c.name;
  }
}

TEST_F(UploadTest, KeyThatCannotBeUsedStopsBeforeAnythingIsWritten) {
  // A key problem is caught before any file is written, and its text is shown as it is. Once the
  // key is usable again, Send completes.
  t.secrets.keyProblem = "The key file WexaImage.key is damaged. Move it out of the program folder and try again.";
  Send();
  EXPECT_EQ(t.ui.messages, (Entries{*t.secrets.keyProblem}));
  EXPECT_FALSE(t.folder.Exists("Backup"));
  EXPECT_TRUE(t.log.StartingWith("CONNECT").empty());
  ExpectNothingCleanedAway();

  t.secrets.keyProblem.reset();
  t.ui.messages.clear();
  Send();
  EXPECT_EQ(t.ui.messages, (Entries{"Transfer Completed"}));
}

TEST_F(UploadTest, CancelledStoreEndsQuietlyWithEverythingInPlace) {
  // A cancelled store shows no message, keeps every local PDF and never sends the text file. A
  // later Send completes the batch.
  t.ftp.cancelOn = [](const std::string& command) { return command == "STOR 05 2231-07 12 1.pdf"; };
  Send();
  EXPECT_EQ(t.ui.messages, Entries{});
  EXPECT_EQ(t.ui.statusText, "Transfer Cancelled");
  EXPECT_FALSE(t.log.Contains("STOR BATCH7.txt"));
  ExpectNothingCleanedAway();
  for (const auto& page : kPages) EXPECT_TRUE(t.folder.Exists("scan/" + page + ".pdf")) << page;

  t.ftp.cancelOn = nullptr;
  Send();
  EXPECT_EQ(t.ui.messages, (Entries{"Transfer Completed"}));
  EXPECT_EQ(Remote("BATCH7.txt"), CrLfLines(kPages, 4));
}

TEST_F(UploadTest, ShortPdfsAreAllNamedInOneMessage) {
  // Shortening 12 2 by 19 leaves 0 bytes. Every short PDF is gathered into one message, and PDFs
  // that arrived whole are not named.
  t.ftp.shortenStoreBy["05 2231-07 11 1.pdf"] = 1;
  t.ftp.shortenStoreBy["05 2231-07 12 2.pdf"] = 19;
  Send();
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_NE(t.ui.messages[0].find("05 2231-07 11 1.pdf (19 bytes sent, 18 bytes on the server)"), std::string::npos);
  EXPECT_NE(t.ui.messages[0].find("05 2231-07 12 2.pdf (19 bytes sent, 0 bytes on the server)"), std::string::npos);
  EXPECT_EQ(t.ui.messages[0].find("05 2231-07 11 2.pdf"), std::string::npos);
  ExpectNothingCleanedAway();
}

}  // namespace
}  // namespace wexa
