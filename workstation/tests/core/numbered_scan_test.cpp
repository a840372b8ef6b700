/*
 * Tests for scanning one form under a number typed into a dialog, and for that dialog's number
 * checks. The fixture queues an accepted number, loads the scanner's feeder and runs
 * ScanNumberedForm. That call takes two pages, stores each as TIFF and PDF named from court, pool,
 * number and page character, and lists them. Further cases cover a single page in the feeder,
 * empty court and pool, replacing a stored form only after an explicit Yes, refused numbers, and
 * an offline scanner that arms the close timer. AcceptSystemNumber and EditableSystemNumber are
 * checked directly.
 */
#include "core/numbered_scan.h"

#include <gtest/gtest.h>

#include "core/number_dialog.h"
#include "support/page_fixtures.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::FileNamesIn;
using testing::TestWorkstation;
using testing::TypedNumber;
using Entries = std::vector<std::string>;

class NumberedScanTest : public ::testing::Test {
 protected:
  NumberedScanTest() {
    t.ws.state.courtCaption = "05";
    t.ws.state.poolCaption = "2231-07";
  }

  // Queues exactly one dialog result, so each call uses one number. The pages are the feeder's
  // page numbers, and the stored files carry them, as in "PDF page 2".
  void ScanAs(const std::string& number, std::initializer_list<int> pages) {
    t.ui.numberDialogResults.push_back({true, number});
    t.scanner.feeder.assign(pages);
    NumberedScan(t.ws).ScanNumberedForm();
  }

  TestWorkstation t;
};

TEST_F(NumberedScanTest, StoresOneFormUnderTheTypedNumber) {
  t.ws.state.pageCaption = "7";
  ScanAs("123", {1, 2, 3, 4, 5});

  EXPECT_TRUE(t.log.Contains("ENTER-NUMBER 05 2231-07"));
  // Each entry puts a leading blank before the identifier, and both pages share the typed number
  // with page characters 1 and 2.
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 123 1", " 05 2231-07 123 2"}));
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"05 2231-07 123 1.pdf", "05 2231-07 123 1.tif",
                                                           "05 2231-07 123 2.pdf", "05 2231-07 123 2.tif"}));
  EXPECT_EQ(t.folder.Read("scan/05 2231-07 123 2.pdf"), "PDF page 2");
  // Only two pages are drawn, so pages 3, 4 and 5 stay in the feeder. No zone recognition runs,
  // because the number was typed rather than read.
  EXPECT_EQ(t.scanner.feeder, (std::deque<int>{3, 4, 5})) << "one form, two pages";
  EXPECT_EQ(t.log.StartingWith("scanner."),
            (Entries{"scanner.PrepareScanner", "scanner.OpenScanner", "scanner.SetScannerUiHidden 1", "scanner.SetScanOptionA 1",
                     "scanner.AcquirePage 0 -> 1", "scanner.AcquirePage 0 -> 2", "scanner.CloseScanner"}));
  EXPECT_TRUE(t.log.StartingWith("imaging.RecognizeZone").empty());
  // The status shows "Scanning..." once per page, then "Finished" and "Ready". The page caption
  // keeps its earlier value, and no image is left open.
  EXPECT_EQ(t.ui.statusTexts, (Entries{"Scanning...", "Scanning...", "Finished", "Ready"}));
  EXPECT_TRUE(t.log.Contains("PAUSE 500"));
  EXPECT_EQ(t.ws.state.pageCaption, "7");
  EXPECT_TRUE(t.imaging.images.empty());
}

TEST_F(NumberedScanTest, OnePageInTheFeederStoresOnlyTheFirstPage) {
  ScanAs("9", {1});
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 9 1"}));
  EXPECT_TRUE(t.log.Contains("scanner.CloseScanner"));
}

TEST_F(NumberedScanTest, WithoutCourtAndPoolTheIdentifiersStartWithTwoBlanks) {
  t.ws.state.courtCaption.clear();
  t.ws.state.poolCaption.clear();
  ScanAs("42", {1, 2});
  // With both codes empty, the identifier begins with the two separating blanks. The list entry
  // adds its own leading blank, which gives three in all.
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{"   42 1", "   42 2"}));
  EXPECT_TRUE(t.folder.Exists("scan/  42 2.pdf"));
}

TEST_F(NumberedScanTest, SameNumberAgainReplacesTheFormOnlyOnAnExplicitYes) {
  const struct {
    Answer answer;
    const char* page1Tiff;
    std::deque<int> feederLeft;
  } cases[] = {
      {Answer::Yes, "TIFF page 3", {}},
      {Answer::No, "TIFF page 1", {3, 4}},
      {Answer::Closed, "TIFF page 1", {3, 4}},
  };
  // Each case scans number 123 twice on a fresh workstation: pages 1 and 2, then pages 3 and 4.
  // The question comes once, on the second run. Only Yes lets pages 3 and 4 overwrite the first
  // form's files; otherwise the feeder keeps them. The list holds two entries either way.
  for (const auto& c : cases) {
    TestWorkstation fresh;
    fresh.ws.state.courtCaption = "05";
    fresh.ws.state.poolCaption = "2231-07";
    for (const auto& [number, pages] : {std::pair{"123", std::deque<int>{1, 2}}, std::pair{"123", std::deque<int>{3, 4}}}) {
      fresh.ui.numberDialogResults.push_back({true, number});
      fresh.scanner.feeder = pages;
      fresh.ui.yesNoAnswers = {c.answer};
      NumberedScan(fresh.ws).ScanNumberedForm();
    }
    SCOPED_TRACE(static_cast<int>(c.answer));
    EXPECT_EQ(fresh.ui.questions,
              (Entries{"05 2231-07 123 1 has already been scanned. Scan this form again and replace it?"}));
    EXPECT_EQ(fresh.ws.pageList.Entries(), (Entries{" 05 2231-07 123 1", " 05 2231-07 123 2"}));
    EXPECT_EQ(fresh.folder.Read("scan/05 2231-07 123 1.tif"), c.page1Tiff);
    EXPECT_EQ(fresh.scanner.feeder, c.feederLeft);
  }
}

TEST_F(NumberedScanTest, AStoredSecondPageAloneAlsoAsksBeforeReplacing) {
  // A stored second-page PDF on its own is enough to raise the question. A No leaves the list
  // empty and the earlier file untouched.
  t.folder.Write("scan/05 2231-07 88 2.pdf", "left from an earlier run");
  t.ui.yesNoAnswers = {Answer::No};
  ScanAs("88", {1, 2});
  EXPECT_EQ(t.ui.questions,
            (Entries{"05 2231-07 88 2 has already been scanned. Scan this form again and replace it?"}));
  EXPECT_TRUE(t.ws.pageList.Entries().empty());
  EXPECT_EQ(t.folder.Read("scan/05 2231-07 88 2.pdf"), "left from an earlier run");
}

TEST_F(NumberedScanTest, ScansNothingWithoutAnAcceptedNumber) {
  const struct {
    const char* name;
    TypedNumber answer;  // plain text: gcc 12 misjudges strings in constant case tables
    std::vector<std::string> messages;
  } cases[] = {
      {"cancelled or closed", {false, "123"}, {}},
      {"zero", {true, "0"}, {"System number cannot be 0."}},
      {"path in the number", {true, "../12"}, {"System number must be a number of at most 5 digits."}},
  };
  // A cancelled dialog, a zero and a number holding a path all stop before any scanner call. Only
  // the refused numbers produce a message.
  for (const auto& c : cases) {
    TestWorkstation fresh;
    fresh.ui.numberDialogResults.push_back({c.answer.accepted, c.answer.number});
    fresh.scanner.feeder = {1, 2};
    NumberedScan(fresh.ws).ScanNumberedForm();
    EXPECT_TRUE(fresh.log.StartingWith("scanner.").empty()) << c.name;
    EXPECT_EQ(fresh.ui.messages, c.messages) << c.name;
  }
}

TEST_F(NumberedScanTest, OfflineScannerClosesTheProgram) {
  t.scanner.offline = true;
  // An offline scanner shows its message, arms the close timer and stores nothing.
  ScanAs("1", {1, 2});
  EXPECT_EQ(t.ui.messages, (Entries{"Scanner not Online connect scanner and try again."}));
  EXPECT_TRUE(t.ws.state.closeTimerEnabled);
  EXPECT_TRUE(t.ws.pageList.Empty());
}

TEST(NumberDialog, SaveAndScanButtonsAcceptOnlyASystemNumber) {
  const struct {
    const char* systemNumber;
    bool accepted;
    const char* message;
  } cases[] = {
      {"123", true, nullptr},       {"10", true, nullptr},
      {"99999", true, nullptr},     {"0", false, "System number cannot be 0."},
      {"00", false, "System number cannot be 0."},
      {"000", false, "System number cannot be 0."},
      {"0123", false, "System number must not start with 0."},
      {"", false, "System number cannot be 0."},
      {"123456", false, "System number must be a number of at most 5 digits."},
      {"12a", false, "System number must be a number of at most 5 digits."},
      {"-1", false, "System number must be a number of at most 5 digits."},
  };
  // A refused number logs its message and then puts focus back on the system-number field; an
  // accepted one logs nothing. An empty field counts as 0. A leading zero is refused separately
  // from 0 itself, so "0123" cannot name the same form as "123".
  for (const auto& c : cases) {
    TestWorkstation t;
    EXPECT_EQ(AcceptSystemNumber(t.ui, c.systemNumber), c.accepted) << c.systemNumber;
    if (c.accepted) {
      EXPECT_TRUE(t.log.calls.empty()) << c.systemNumber;
    } else {
      EXPECT_EQ(t.log.calls, (Entries{std::string("MESSAGE ") + c.message, "FOCUS systemNumber"})) << c.systemNumber;
    }
  }
}

TEST(NumberDialog, AssignNumberOpensWithTheCurrentNumberWhenItIsOne) {
  // The dialog is prefilled only with a value that is itself a valid number. An error name such as
  // ERR0001, or an empty value, opens it blank.
  EXPECT_EQ(EditableSystemNumber("12345"), "12345");
  EXPECT_EQ(EditableSystemNumber("ERR0001"), "");
  EXPECT_EQ(EditableSystemNumber(""), "");
}

}  // namespace
}  // namespace wexa
