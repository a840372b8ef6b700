/*
 * Tests CallerHandoff, which takes its settings from the call file WexaCall.txt in the workstation
 * folder. Run parses the file's first line by position into server, user, password, FTP path and
 * text file name, and cuts the court and pool captions from the path. It then tests the login
 * through the fake FTP client, first with the call's credentials, and enables the toolbar. Checks
 * go through the fake UI's status texts and messages and through the logged FTP commands. Unsafe
 * batch, court or pool names refuse the whole call, and TestFtp uses the [FTPTEST] account from
 * WexaImage.Ini instead of the working state.
 */
#include "core/caller_handoff.h"

#include <gtest/gtest.h>

#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::TestWorkstation;

// The six fields are read by position as c, server, user, password, FTP path and text file name.
// The final ".TXT" is dropped, which leaves BATCH7.
constexpr const char* kCallLine = "c=1 s=ftp.court.example u=scanner p=s3cret f=/05/2231-07 t=BATCH7.TXT";

class CallerHandoffTest : public ::testing::Test {
 protected:
  void WriteCallFile(const std::string& content) { t.folder.Write("WexaCall.txt", content); }
  // Each call builds a new CallerHandoff over the same workstation, so state from one Run carries
  // into the next.
  void Run() { CallerHandoff(t.ws).Run(); }

  TestWorkstation t;
  // The reference is declared after t, so t is built first and the reference is bound to a live
  // object.
  WorkingState& state = t.ws.state;
};

TEST_F(CallerHandoffTest, HandOffStoresTheCallTestsTheServerAndOpensTheToolbar) {
  // The second line is stored in callLines but gives no values.
  WriteCallFile(std::string(kCallLine) + "\r\nsecond line is ignored\r\n");
  Run();

  EXPECT_EQ(state.server, "ftp.court.example");
  EXPECT_EQ(state.userName, "scanner");
  EXPECT_EQ(state.password, "s3cret");
  EXPECT_EQ(state.ftpPath, "/05/2231-07");
  EXPECT_EQ(state.textFileName, "BATCH7");
  EXPECT_EQ(state.courtCaption, "05");
  EXPECT_EQ(state.poolCaption, "2231-07");
  EXPECT_EQ(t.ws.zoneDialog.fields.testCourt, "05");
  EXPECT_EQ(t.ws.zoneDialog.fields.testPool, "2231-07");
  // Lines are split on CRLF, and the trailing line break leaves no empty entry.
  EXPECT_EQ(state.callLines, (std::vector<std::string>{kCallLine, "second line is ignored"}));
  EXPECT_TRUE(state.toolbarEnabled);
  EXPECT_TRUE(t.ui.messages.empty());

  // "BATCH7Ready" has no space and is set before the server test. "BATCH7 Ready" is set after it.
  EXPECT_EQ(t.ui.statusTexts,
            (std::vector<std::string>{"Receiving Data Call...", "BATCH7Ready", "Checking Server Connection...",
                                      "Server Connection Successful", "Waiting..", "BATCH7 Ready"}));
  EXPECT_EQ(t.log.StartingWith("CONNECT"), (std::vector<std::string>{"CONNECT ftp.court.example scanner s3cret"}));
  EXPECT_TRUE(t.log.Contains("DISCONNECT"));
  EXPECT_TRUE(t.log.Contains("PAUSE 1000"));
  // The call file is neither changed nor deleted.
  EXPECT_EQ(t.folder.Read("WexaCall.txt"), std::string(kCallLine) + "\r\nsecond line is ignored\r\n");
}

TEST_F(CallerHandoffTest, MissingOrEmptyCallFileRaisesAndChangesNothing) {
  state.server = "earlier.example";
  state.textFileName = "EARLIER";
  EXPECT_THROW(Run(), std::runtime_error);
  WriteCallFile("");
  // The empty file is the second failure, and it is reported the same way as the missing file.
  EXPECT_THROW(Run(), std::runtime_error);

  EXPECT_EQ(state.server, "earlier.example");
  EXPECT_EQ(state.textFileName, "EARLIER");
  // A failed Run never enables the toolbar.
  EXPECT_FALSE(state.toolbarEnabled);
  EXPECT_TRUE(t.log.StartingWith("CONNECT").empty());
}

TEST_F(CallerHandoffTest, FirstHandOffOpensTheToolbarEvenWhenTheCallFileIsMissing) {
  // FirstHandoff turns the timer off and enables the toolbar even though the call file is missing
  // and the exception still reaches the caller.
  state.handoffTimerEnabled = true;
  EXPECT_THROW(CallerHandoff(t.ws).FirstHandoff(), std::runtime_error);
  EXPECT_FALSE(state.handoffTimerEnabled);
  EXPECT_TRUE(state.toolbarEnabled);
}

TEST_F(CallerHandoffTest, SettingsKeepTheirValuesUnlessTheCallLineGivesThem) {
  WriteCallFile(kCallLine);
  Run();
  // Five fields: the batch of the earlier call stays. No "=" in the FTP path field: path, court and
  // pool stay.
  WriteCallFile("c=1 s=other.example u=u2 p=p2 /09/1111-22");
  // The fifth field "/09/1111-22" has no "=" and so sets nothing. No sixth field exists, so the
  // text file name keeps BATCH7.
  Run();
  EXPECT_EQ(state.server, "other.example");
  EXPECT_EQ(state.textFileName, "BATCH7");
  EXPECT_EQ(state.ftpPath, "/05/2231-07");
  EXPECT_EQ(state.courtCaption, "05");
  EXPECT_EQ(state.poolCaption, "2231-07");
  EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(CallerHandoffTest, TextFileNameLosesAFinalTxtOnly) {
  // Only one final ".txt" goes, in any letter case. "B.TXT.TxT" keeps its inner ".TXT", and a bare
  // "TXT" without its dot stays.
  const std::pair<const char*, const char*> cases[] = {
      {"x=BATCH7.txt", "BATCH7"}, {"x=BATCH7", "BATCH7"}, {"x=a=b", "a=b"},
      {"x=B.TXT.TxT", "B.TXT"},   {"x=TXT", "TXT"},
  };
  for (const auto& [field, expected] : cases) {
    // Calls ApplyCallLine directly on a call line set in the state. No file is read and no
    // connection is made, and true means the line was accepted.
    state.callLines = {std::string("c=1 s=h u=u p=p f=/05/2231-07 ") + field};
    EXPECT_TRUE(CallerHandoff(t.ws).ApplyCallLine());
    EXPECT_EQ(state.textFileName, expected) << field;
  }
}

TEST_F(CallerHandoffTest, BlankTextFileNameIsReportedAndTheHandOffGoesOn) {
  // No t field is given and the state starts empty, so the name is blank. The hand-off still ends
  // with the status " Ready", which is the empty name followed by " Ready".
  WriteCallFile("c=1 s=h u=u p=p f=/05/2231-07");
  Run();
  EXPECT_EQ(t.ui.messages, (std::vector<std::string>{"Text file is Blank"}));
  EXPECT_TRUE(state.toolbarEnabled);
  EXPECT_EQ(t.ui.statusText, " Ready");
}

TEST_F(CallerHandoffTest, FtpPathGivesCourtAndPoolWhenItCan) {
  struct Case {
    const char* ftpField;
    const char* court;
    const char* pool;
  };
  const Case cases[] = {
      {"f=/05/2231-07", "05", "2231-07"},
      {"f=", "07", "1000-01"},         // empty path: both keep their values, the dialog is not told
      {"f=/09/ABC", "09", "1000-01"},  // no dash: the pool keeps its value
  };
  for (const auto& c : cases) {
    // A fresh workstation for each case starts the zone dialog fields empty, so an untold dialog
    // shows as "".
    TestWorkstation fresh;
    auto& s = fresh.ws.state;
    s.courtCaption = "07";
    s.poolCaption = "1000-01";
    s.callLines = {std::string("c=1 s=h u=u p=p ") + c.ftpField + " t=B"};
    EXPECT_TRUE(CallerHandoff(fresh.ws).ApplyCallLine());
    EXPECT_EQ(s.courtCaption, c.court) << c.ftpField;
    EXPECT_EQ(s.poolCaption, c.pool) << c.ftpField;
    // Only an empty path leaves the zone dialog untold. A path without a dash still tells the
    // dialog the court and the old pool.
    const bool told = std::string(c.ftpField) != "f=";
    EXPECT_EQ(fresh.ws.zoneDialog.fields.testCourt, told ? c.court : "") << c.ftpField;
    EXPECT_EQ(fresh.ws.zoneDialog.fields.testPool, told ? c.pool : "") << c.ftpField;
  }
}

// Batch, court and pool become folder and file names: a call that could write elsewhere is refused
// whole, before anything is stored or any connection is made.
TEST_F(CallerHandoffTest, CallsWithUnsafeNamesAreRefused) {
  const char* lines[] = {
      "c=1 s=h u=u p=p f=/05/2231-07 t=../../etc",
      "c=1 s=h u=u p=p f=/05/2231-07 t=C:batch",
      "c=1 s=h u=u p=p f=/05/2231-07 t=a|b.txt",
      "c=1 s=h u=u p=p f=/05/2231-07 t=CON",
      "c=1 s=h u=u p=p f=0/1/2231-07 t=B",   // court "/1"
      "c=1 s=h u=u p=p f=/05/22/1-07 t=B",   // pool "22/1-07"
      "c=1 s=h u=u p=p f=/05/..31-07 t=B",   // pool "..31-07"
  };
  // Each refused line gets its own workstation. The checks below require the earlier server to
  // survive and no batch, court or pool to be set.
  for (const char* line : lines) {
    TestWorkstation fresh;
    fresh.ws.state.server = "earlier.example";
    fresh.folder.Write("WexaCall.txt", line);
    CallerHandoff(fresh.ws).Run();

    ASSERT_EQ(fresh.ui.messages.size(), 1u) << line;
    // A match at position 0 with rfind from 0 means the message starts with "Call refused, ".
    EXPECT_EQ(fresh.ui.messages[0].rfind("Call refused, ", 0), 0u) << fresh.ui.messages[0];
    EXPECT_EQ(fresh.ws.state.server, "earlier.example") << line;
    EXPECT_EQ(fresh.ws.state.textFileName, "") << line;
    EXPECT_EQ(fresh.ws.state.courtCaption, "") << line;
    EXPECT_EQ(fresh.ws.state.poolCaption, "") << line;
    EXPECT_TRUE(fresh.log.StartingWith("CONNECT").empty()) << line;
    EXPECT_EQ(fresh.ui.statusText, "Call refused") << line;
  }
}

TEST_F(CallerHandoffTest, LoginErrorEndsTheHandOffBeforeTheToolbarOpens) {
  WriteCallFile(kCallLine);
  // The fake FTP throws on any command starting with "CONNECT". The FtpError leaves Run after the
  // text file name is set but before the toolbar opens.
  t.ftp.failOn = [](const std::string& command) { return command.rfind("CONNECT", 0) == 0; };
  EXPECT_THROW(Run(), FtpError);
  EXPECT_EQ(state.textFileName, "BATCH7");
  EXPECT_FALSE(state.toolbarEnabled);
  EXPECT_EQ(t.ui.statusText, "BATCH7Ready");
}

TEST_F(CallerHandoffTest, ConnectionThatDoesNotComeUpIsReportedAndTheHandOffCompletes) {
  WriteCallFile(kCallLine);
  // Connect returns without connecting. This is reported as a message, no DISCONNECT is sent, and
  // the hand-off still finishes.
  t.ftp.connectLeavesDisconnected = true;
  Run();
  EXPECT_EQ(t.ui.messages, (std::vector<std::string>{"Connection to Server failed."}));
  EXPECT_TRUE(t.log.Contains("STATUS Server Connection Failed"));
  EXPECT_FALSE(t.log.Contains("DISCONNECT"));
  EXPECT_TRUE(state.toolbarEnabled);
  EXPECT_EQ(t.ui.statusText, "BATCH7 Ready");
}

TEST_F(CallerHandoffTest, TestFtpUsesTheTestAccountOfTheSettings) {
  // The test account sits in the [FTPTEST] section. Its user and password, with "@" and "&", reach
  // the fake connection unchanged.
  t.folder.Write("WexaImage.Ini", "[FTPTEST]\r\nSERVER=test.example\r\nUserName=ops@example.org\r\nPassword=pw&1\r\n");
  CallerHandoff(t.ws).TestFtp();
  EXPECT_EQ(t.log.StartingWith("CONNECT"), (std::vector<std::string>{"CONNECT test.example ops@example.org pw&1"}));
  EXPECT_EQ(t.ui.statusText, "Ready");
  // The working state is not used nor changed by the test.
  EXPECT_EQ(state.server, "");
}

TEST_F(CallerHandoffTest, TestFtpWithoutTestAccountSaysWhatIsMissing) {
  // Without WexaImage.Ini the single message must name the missing FTPTEST section, and no
  // connection is tried.
  CallerHandoff(t.ws).TestFtp();
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_NE(t.ui.messages[0].find("FTPTEST"), std::string::npos);
  EXPECT_TRUE(t.log.StartingWith("CONNECT").empty());
}

}  // namespace
}  // namespace wexa
