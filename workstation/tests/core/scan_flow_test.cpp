/*
 * Tests for the batch scan run. ScanFlow::ScanForms opens the scanner with settings from the zone
 * dialog and takes pages in pairs. It reads the number of each first page from a zone and stores
 * every page as TIFF and PDF, named from court, pool, number and page character. Recognised texts
 * are queued one per first page, and nullopt makes that recognition fail. Readings that miss the
 * current court and pool, give a number the dialogs refuse, or hit a name already taken get an ERR
 * name from a counter in the workstation state. Further cases cover the 300-page limit, an offline
 * scanner, and errors that must still close the scanner.
 */
#include "core/scan_flow.h"

#include <gtest/gtest.h>

#include "support/page_fixtures.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::FileNamesIn;
using testing::TestWorkstation;
using Entries = std::vector<std::string>;

class ScanFlowTest : public ::testing::Test {
 protected:
  ScanFlowTest() {
    t.ws.state.courtCaption = "05";
    t.ws.state.poolCaption = "2231-07";
  }

  // Feed sets the scanner's page numbers. Recognize queues one text per first page, in order.
  void Feed(std::initializer_list<int> pages) { t.scanner.feeder.assign(pages); }
  void Recognize(std::initializer_list<std::optional<std::string>> texts) { t.imaging.recognizedTexts.assign(texts); }
  void Scan() { ScanFlow(t.ws).ScanForms(); }
  std::string ScanFile(const std::string& name) const { return t.folder.Read(std::filesystem::path("scan") / name); }

  TestWorkstation t;
};

TEST_F(ScanFlowTest, NamesFirstPagesByTheirZoneAndSecondPagesAfterThem) {
  Feed({11, 12, 13, 14});
  // Page 11 reads as form 12345 and page 13 cannot be read, so its form becomes ERR0001. Pages 12
  // and 14 take the names of the first pages before them.
  Recognize({"05 2231-07 12345 1", "unreadable"});
  Scan();

  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 12345 1", " 05 2231-07 12345 2", " 05 2231-07 ERR0001 1",
                                          " 05 2231-07 ERR0001 2"}));
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"),
            (Entries{"05 2231-07 12345 1.pdf", "05 2231-07 12345 1.tif", "05 2231-07 12345 2.pdf",
                     "05 2231-07 12345 2.tif", "05 2231-07 ERR0001 1.pdf", "05 2231-07 ERR0001 1.tif",
                     "05 2231-07 ERR0001 2.pdf", "05 2231-07 ERR0001 2.tif"}));
  // Each file holds the page the scanner delivered in that place.
  EXPECT_EQ(ScanFile("05 2231-07 12345 2.pdf"), "PDF page 12");
  EXPECT_EQ(ScanFile("05 2231-07 ERR0001 1.tif"), "TIFF page 13");
  // After the run, the counter is 1, the state holds the base and character of the last first
  // page, and the page caption equals the page count.
  EXPECT_EQ(t.ws.state.errorCounter, 1);
  EXPECT_EQ(t.ws.state.pageBase, "05 2231-07 ERR0001 ");
  EXPECT_EQ(t.ws.state.pageChar, "1");
  EXPECT_EQ(t.ws.state.pageCaption, "4");
  EXPECT_TRUE(t.imaging.images.empty()) << "every page is discarded once stored";
}

TEST_F(ScanFlowTest, SetsTheScannerUpFromTheZoneDialogAndClosesIt) {
  t.ws.zoneDialog.fields.resolution = "200";
  Feed({});
  Scan();
  EXPECT_EQ(t.scanner.feeder.size(), 0u);
  // Scanner calls come in a fixed order: prepare, open, hide the scanner's own interface, the
  // resolution from the dialog, the option settings, then acquiring and closing.
  EXPECT_EQ(t.log.StartingWith("scanner."),
            (Entries{"scanner.PrepareScanner", "scanner.OpenScanner", "scanner.SetScannerUiHidden 1", "scanner.SetScanResolution 200",
                     "scanner.SetScanOptionB 1", "scanner.SetScanOptionA 1", "scanner.SetScanOptionC 1",
                     "scanner.SetScanOptionD 0", "scanner.AcquirePage 0 -> 0", "scanner.CloseScanner"}));
  EXPECT_EQ(t.ui.statusTexts, (Entries{"Scanning...", "Finished", "Ready"}));
  EXPECT_TRUE(t.log.Contains("PAUSE 1000"));
  EXPECT_TRUE(t.ws.pageList.Empty());
}

TEST_F(ScanFlowTest, ShowsTheScannerInterfaceWhenTheToolsEntryIsChecked) {
  t.ws.state.showScannerInterface = true;
  Scan();
  // With the tools entry checked, the call that hides the scanner's own interface is left out.
  EXPECT_TRUE(t.log.StartingWith("scanner.SetScannerUiHidden").empty());
}

TEST_F(ScanFlowTest, RecognisesTheDialogZoneOfEachFirstPage) {
  t.ws.zoneDialog.fields.zoneLeft = "10";
  t.ws.zoneDialog.fields.zoneTop = "20";
  t.ws.zoneDialog.fields.zoneWidth = "30";
  t.ws.zoneDialog.fields.zoneHeight = "40";
  Feed({11});
  Recognize({"05 2231-07 1234s 1"});
  t.imaging.confidence = 80;
  Scan();

  const auto ocrFolder = (t.folder.path() / "OCR").string();
  // The four dialog fields form the zone in left, top, width, height order. The same zone is used
  // for recognition and for the clipboard copy shown in the clipboard viewer.
  EXPECT_EQ(t.log.StartingWith("imaging.SetRecognitionZone"), (Entries{"imaging.SetRecognitionZone 10 20 30 40"}));
  EXPECT_EQ(t.log.StartingWith("imaging.CopyZoneToClipboard"), (Entries{"imaging.CopyZoneToClipboard 10 20 30 40"}));
  EXPECT_TRUE(t.log.Contains("clipViewer.ViewClipboard"));
  // Recognition is limited to digits, A, B and the hyphen, and writes into the OCR folder. The
  // reading "1234s" is stored as 12348, so a letter is turned into a digit before the name is
  // checked.
  EXPECT_TRUE(t.log.Contains("imaging.RecognizeZone 2 " + ocrFolder + " 0,1,2,3,4,5,6,7,8,9,A,B,-"));
  EXPECT_TRUE(t.log.Contains("imaging.RecognitionConfidence 5"));
  EXPECT_TRUE(t.log.Contains("imaging.SaveImageAsTiff 1 " + (t.folder.path() / "scan" / "05 2231-07 12348 1.tif").string() + " 4"));
  EXPECT_TRUE(t.log.Contains("imaging.SaveImageAsPdf 1 " + (t.folder.path() / "scan" / "05 2231-07 12348 1.pdf").string() +
                             " 0 0 WexaImage Brantmoor LLC"));
  EXPECT_TRUE(t.log.Contains("STATUS Reading OCR..."));
}

TEST_F(ScanFlowTest, ErrorNumbersStayUniqueForTheWholeProgramRun) {
  const struct {
    int number;
    const char* identifier;
  } cases[] = {{1, "05 2231-07 ERR0001 1"},   {10, "05 2231-07 ERR0010 1"},    {100, "05 2231-07 ERR0100 1"},
               {9999, "05 2231-07 ERR9999 1"}, {10000, "05 2231-07 ERR10000 1"}, {123456, "05 2231-07 ERR123456 1"}};
  // ErrorIdentifier pads the counter to four digits. Larger counters keep all their digits, so
  // 10000 and 123456 appear whole.
  for (const auto& c : cases) EXPECT_EQ(ScanFlow::ErrorIdentifier("05", "2231-07", c.number), c.identifier);

  // The counter goes on from run to run.
  Feed({1});
  Recognize({"x"});
  Scan();
  Feed({2, 3});
  Recognize({"y"});
  Scan();
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 ERR0001 1", " 05 2231-07 ERR0002 1", " 05 2231-07 ERR0002 2"}));
  EXPECT_EQ(t.ws.state.errorCounter, 2);
}

TEST_F(ScanFlowTest, WithoutPoolCodeEveryFirstPageIsAnErrorPage) {
  // With court and pool empty, no reading can match them. Every first page therefore gets an ERR
  // name, and its identifier starts with the two blanks that remain.
  t.ws.state.courtCaption.clear();
  t.ws.state.poolCaption.clear();
  Feed({1, 2, 3});
  Recognize({"05 2231-07 12345 1", "05 2231-07 12346 1"});
  Scan();
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{"   ERR0001 1", "   ERR0001 2", "   ERR0002 1"}));
}

TEST_F(ScanFlowTest, RecognitionErrorDropsTheFormAndKeepsOtherFormsPages) {
  Feed({11, 12, 13, 14, 15, 16});
  // The second form, pages 13 and 14, fails to read: both its pages are dropped with two messages,
  // and form 300 still gets pages 15 and 16. The failed flag set on page 13 is cleared by the
  // later successful reading.
  Recognize({"05 2231-07 100 1", std::nullopt, "05 2231-07 300 1"});
  Scan();

  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 100 1", " 05 2231-07 100 2", " 05 2231-07 300 1",
                                          " 05 2231-07 300 2"}));
  // Page 14 belongs to the unread form: it must not take the place of form 100's second page.
  EXPECT_EQ(ScanFile("05 2231-07 100 2.pdf"), "PDF page 12");
  EXPECT_EQ(t.ui.messages, (Entries{"OCR Failed, image skew", std::string(ScanFlow::kSecondPageSkipped)}));
  EXPECT_FALSE(t.ws.state.recognitionFailed) << "cleared again by the next recognition";
  EXPECT_EQ(t.ws.state.errorCounter, 0);
}

TEST_F(ScanFlowTest, RecognitionErrorOnTheLastPageSetsTheFailedFlag) {
  // A failure on the last first page has no later reading to clear the flag, so the flag stays set
  // and nothing is stored. The status still ends at "Ready".
  Feed({11});
  Recognize({std::nullopt});
  Scan();
  EXPECT_TRUE(t.ws.state.recognitionFailed);
  EXPECT_TRUE(t.ws.pageList.Empty());
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), Entries{});
  EXPECT_EQ(t.ui.statusTexts.back(), "Ready");
}

TEST_F(ScanFlowTest, DontOcrShowsTheZoneButStoresNothing) {
  // With recognition switched off in the dialog, the zone is still shown but no first page gets a
  // name. Nothing is stored, and the orphaned second page is reported.
  t.ws.zoneDialog.fields.skipRecognition = true;
  Feed({11, 12});
  Scan();
  EXPECT_TRUE(t.log.Contains("clipViewer.ViewClipboard"));
  EXPECT_TRUE(t.log.StartingWith("imaging.RecognizeZone").empty());
  EXPECT_TRUE(t.ws.pageList.Empty());
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), Entries{});
  EXPECT_EQ(t.ui.messages, (Entries{std::string(ScanFlow::kSecondPageSkipped)}));
}

TEST_F(ScanFlowTest, OddPageCountStoresTheLastFirstPageAlone) {
  Feed({1, 2, 3});
  // With three pages, the third is a first page without a partner, and it is stored on its own.
  Recognize({"05 2231-07 1 1", "05 2231-07 2 1"});
  Scan();
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 1 1", " 05 2231-07 1 2", " 05 2231-07 2 1"}));
}

TEST_F(ScanFlowTest, TwoFormsReadAsOneNumberBothKeepTheirFiles) {
  Feed({1, 2, 3, 4});
  // Both first pages read as form 7. The second would reuse a taken name, so it becomes ERR0001,
  // and its pages keep their own content. lastFirstPage records the reading, the name chosen and
  // why the reading was refused.
  Recognize({"05 2231-07 7 1", "05 2231-07 7 1"});
  Scan();
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 7 1", " 05 2231-07 7 2", " 05 2231-07 ERR0001 1",
                                          " 05 2231-07 ERR0001 2"}));
  EXPECT_EQ(ScanFile("05 2231-07 7 1.pdf"), "PDF page 1");
  EXPECT_EQ(ScanFile("05 2231-07 7 2.pdf"), "PDF page 2");
  EXPECT_EQ(ScanFile("05 2231-07 ERR0001 1.pdf"), "PDF page 3");
  EXPECT_EQ(ScanFile("05 2231-07 ERR0001 2.pdf"), "PDF page 4");
  EXPECT_EQ(t.ws.state.lastFirstPage.recognized, "05 2231-07 7 1");
  EXPECT_EQ(t.ws.state.lastFirstPage.name, "05 2231-07 ERR0001 1");
  EXPECT_EQ(t.ws.state.lastFirstPage.verdict, "already scanned: 05 2231-07 7 1");
}

TEST_F(ScanFlowTest, NamesTakenByPagesOfAnEarlierRunAreNotReused) {
  // Left in the scan folder by an earlier program run (and listed at start-up, or not): page 2 alone
  // of form 8, and an error form whose number this run's counter starts at again.
  testing::AddStoredPage(t, "05 2231-07 8 2");
  testing::AddStoredPage(t, "05 2231-07 ERR0001 1");
  t.folder.Write("scan/05 2231-07 ERR0002 2.pdf", "PDF left unlisted");
  Feed({1, 2, 3});
  Recognize({"05 2231-07 8 1", "unreadable"});
  Scan();
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 8 2", " 05 2231-07 ERR0001 1", " 05 2231-07 ERR0003 1",
                                          " 05 2231-07 ERR0003 2", " 05 2231-07 ERR0004 1"}));
  EXPECT_EQ(ScanFile("05 2231-07 8 2.pdf"), "PDF 05 2231-07 8 2");
  EXPECT_EQ(ScanFile("05 2231-07 ERR0001 1.pdf"), "PDF 05 2231-07 ERR0001 1");
  EXPECT_EQ(ScanFile("05 2231-07 ERR0002 2.pdf"), "PDF left unlisted");
}

TEST_F(ScanFlowTest, IncompleteReadingsGiveErrorNames) {
  const struct {
    const char* recognized;
    const char* name;
  } cases[] = {
      {"05 2231-07 12345 1", "05 2231-07 12345 1"},
      {"05 2231-0712345 1", "05 2231-07 12345 1"},
      {"05 2231-07  1", "05 2231-07 ERR0001 1"},            // empty number
      {"05 2231-07 123456 1", "05 2231-07 ERR0001 1"},      // six digits
      {"05 2231-07 0 1", "05 2231-07 ERR0001 1"},           // a number the dialogs refuse
      {"05 2231-07 12345", "05 2231-07 ERR0001 1"},         // no page character
      {"05 2231-07 12345 2", "05 2231-07 ERR0001 1"},       // a second page's character
      {"05 2231-07 12345 12", "05 2231-07 ERR0001 1"},      // page character run into the number
      {"05 2231-07 123 45 1", "05 2231-07 ERR0001 1"},      // blanks inside the number
      {"05 2231-07 12A45 1", "05 2231-07 ERR0001 1"},       // a letter left after substitution
      {"05 2231-07 1o345 1", "05 2231-07 10345 1"},         // a letter substitution mends
      {"06 2231-07 12345 1", "05 2231-07 ERR0001 1"},       // court misread
      {"05 2231-07 12345 1 7", "05 2231-07 ERR0001 1"},     // something after the page
      {"05 2231B07 12345 1", "05 2231-07 ERR0001 1"},       // pool misread
      {"05 2231-07 0123 1", "05 2231-07 ERR0001 1"},        // a leading zero: "123" would be the same form
      {"05 2231-07 000 1", "05 2231-07 ERR0001 1"},         // number 0
  };
  // Each reading is judged alone on a fresh workstation. A reading keeps its number only if it is
  // complete, carries this court and pool, has a number of one to five digits without a leading
  // zero, and has page character 1. A missing blank before the number is tolerated.
  for (const auto& c : cases) {
    TestWorkstation fresh;
    fresh.ws.state.courtCaption = "05";
    fresh.ws.state.poolCaption = "2231-07";
    fresh.scanner.feeder = {1};
    fresh.imaging.recognizedTexts = {c.recognized};
    ScanFlow(fresh.ws).ScanForms();
    std::string entry = " ";
    entry += c.name;
    EXPECT_EQ(fresh.ws.pageList.Entries(), Entries{entry}) << c.recognized;
  }
}

TEST_F(ScanFlowTest, OneRunTakesAtMostThreeHundredPages) {
  std::deque<int> feeder;
  // With 301 pages and 150 readings, the run stops after 300 pages and leaves page 301 in the
  // feeder. It still closes the scanner.
  for (int page = 1; page <= 301; ++page) feeder.push_back(page);
  t.scanner.feeder = feeder;
  for (int form = 1; form <= 150; ++form) t.imaging.recognizedTexts.push_back("05 2231-07 " + std::to_string(form) + " 1");
  Scan();
  EXPECT_EQ(t.ws.pageList.Count(), 300u);
  EXPECT_EQ(t.scanner.feeder, std::deque<int>{301});
  EXPECT_EQ(t.ws.state.pageCaption, "300");
  EXPECT_TRUE(t.log.Contains("scanner.CloseScanner"));
}

TEST_F(ScanFlowTest, OfflineScannerClosesTheProgramWithoutScanning) {
  // When offline, only prepare and open reach the scanner, no status is shown and the close timer
  // is armed. CloseAfterOffline then disarms the timer and closes the program.
  t.scanner.offline = true;
  Feed({1});
  Scan();
  EXPECT_EQ(t.ui.messages, (Entries{"Scanner not Online connect scanner and try again."}));
  EXPECT_TRUE(t.ws.state.closeTimerEnabled);
  EXPECT_EQ(t.log.StartingWith("scanner."), (Entries{"scanner.PrepareScanner", "scanner.OpenScanner"}));
  EXPECT_TRUE(t.ui.statusTexts.empty());

  ScanFlow(t.ws).CloseAfterOffline();
  EXPECT_FALSE(t.ws.state.closeTimerEnabled);
  EXPECT_EQ(t.log.calls.back(), "CLOSE");
}

TEST_F(ScanFlowTest, RunEndingThroughAnErrorClosesTheScanner) {
  const struct {
    const char* name;
    std::string ZoneDialogFields::*field;
  } cases[] = {{"resolution", &ZoneDialogFields::resolution}, {"zone top", &ZoneDialogFields::zoneTop}};
  // A non-numeric resolution or zone coordinate throws ZoneFieldError out of ScanForms. In both
  // cases the scanner is closed exactly once and nothing is listed.
  for (const auto& c : cases) {
    TestWorkstation fresh;
    fresh.ws.zoneDialog.fields.*c.field = "abc";
    fresh.scanner.feeder = {1, 2};
    fresh.imaging.recognizedTexts = {"05 2231-07 1 1"};
    EXPECT_THROW(ScanFlow(fresh.ws).ScanForms(), ZoneFieldError) << c.name;
    EXPECT_EQ(fresh.log.StartingWith("scanner.CloseScanner").size(), 1u) << c.name;
    EXPECT_TRUE(fresh.ws.pageList.Empty()) << c.name;
  }
}

}  // namespace
}  // namespace wexa
