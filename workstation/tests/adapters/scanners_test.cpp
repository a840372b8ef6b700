/*
 * Tests the folder feeder and the SANE scanner through the calls a scan run makes: prepare, open,
 * set the resolution and options, then AcquirePage until it returns 0, taking each page once from
 * the shared ScannedPageTray by its handle. The folder tests write page files into a temporary
 * folder and check the delivery order, the files that move to a fed subfolder and the errors. The
 * SANE tests run against the SANE test device, whose sheet count, A4 size and square grid the
 * assertions rely on. Offline devices and unreadable pages are expected as std::runtime_error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "adapters/folder_feeder.h"
#include "adapters/page_file_reader.h"
#include "adapters/sane_scanner.h"
#include "adapters/tiff_page_writer.h"
#include "sane_test_device.h"
#include "temp_dir.h"

namespace wexa::adapters {
namespace {

// The top row is black from x=0 to x=mark inclusive, so mark 1 gives two black pixels and mark 3
// gives four; the differing rows tell which file a delivered page came from.
BilevelPage MarkedPage(int mark, int dpi) {
  BilevelPage page(64, 32, dpi);
  for (int x = 0; x <= mark; ++x) page.SetBlack(x, 0, true);
  return page;
}

class FolderFeederTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  ScannedPageTray tray;
  // Members initialise in declaration order, so the feeder gets a folder and a tray that already
  // exist.
  FolderFeeder feeder{dir.path(), tray};

  void OpenFeeder(int dpi = 300) {
    feeder.PrepareScanner();
    feeder.OpenScanner();
    feeder.SetScanResolution(dpi);
  }
};

TEST_F(FolderFeederTest, DeliversEachPictureOnceInNameOrderUntilEmpty) {
  // The files are written out of name order, b before a, so the loop checks sorting by name and
  // not by write time; the upper-case .TIF is still taken and notes.txt is skipped.
  WriteTiffPage(MarkedPage(2, 300), dir / "page-b.tif");
  WriteTiffPage(MarkedPage(1, 300), dir / "page-a.tif");
  WriteTiffPage(MarkedPage(3, 300), dir / "page-c.TIF");
  std::ofstream(dir / "notes.txt") << "not a page";
  OpenFeeder();

  for (int mark : {1, 2, 3}) {
    const int handle = feeder.AcquirePage(0);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(tray.Take(handle), MarkedPage(mark, 300));
  }
  // A handle of 0 means the folder holds no more pages.
  EXPECT_EQ(feeder.AcquirePage(0), 0);
  feeder.CloseScanner();

  // Delivered files end up in the fed subfolder, while the text file stays where it was.
  EXPECT_TRUE(std::filesystem::exists(dir / "fed" / "page-a.tif"));
  EXPECT_TRUE(std::filesystem::exists(dir / "fed" / "page-c.TIF"));
  EXPECT_TRUE(std::filesystem::exists(dir / "notes.txt"));
}

TEST_F(FolderFeederTest, PagesWithoutResolutionGetTheScanResolution) {
  // A plain PBM of 8x1 pixels with only the first one black; PBM carries no resolution, so the
  // page must take the 200 dpi set on the feeder.
  std::ofstream(dir / "p.pbm") << "P1\n8 1\n1 0 0 0 0 0 0 0\n";
  OpenFeeder(200);
  const auto page = tray.Take(feeder.AcquirePage(0));
  EXPECT_EQ(page.dpi, 200);
  EXPECT_TRUE(page.IsBlack(0, 0));
}

TEST_F(FolderFeederTest, AnUnreadablePageStopsTheRunAndStaysInTheFolder) {
  std::ofstream(dir / "jam.png") << "torn";
  OpenFeeder();
  EXPECT_THROW(feeder.AcquirePage(0), std::runtime_error);
  // The unreadable file is not moved to fed, so it can be dealt with and fed again.
  EXPECT_TRUE(std::filesystem::exists(dir / "jam.png"));
}

TEST_F(FolderFeederTest, AMissingFolderIsAnOfflineScanner) {
  FolderFeeder absent(dir / "nowhere", tray);
  absent.PrepareScanner();
  // PrepareScanner succeeds on the absent folder; only OpenScanner throws.
  EXPECT_THROW(absent.OpenScanner(), std::runtime_error);
}

class SaneScannerTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::UseSaneTestDevice(); }
  ScannedPageTray tray;

  // The bilevel flag goes to SetScanOptionB: the A4 test passes true and the grey-frame test
  // false.
  void StartRun(SaneScanner& scanner, bool bilevel, int dpi) {
    scanner.PrepareScanner();
    scanner.OpenScanner();
    scanner.SetScanResolution(dpi);
    scanner.SetScanOptionB(bilevel);
    scanner.SetScanOptionA(true);
    scanner.SetScanOptionC(1);
    scanner.SetScanOptionD(0);
  }
};

TEST_F(SaneScannerTest, TheFeederDeliversItsTenA4SheetsThenEnds) {
  SaneScanner scanner(tray, "test:0");
  StartRun(scanner, true, 50);
  int pages = 0;
  // The loop ends when AcquirePage returns 0, and pages counts the sheets delivered.
  for (int handle; (handle = scanner.AcquirePage(0)) > 0; ++pages) {
    const auto page = tray.Take(handle);
    // A4 at 50 dpi: 210 mm x 297 mm.
    EXPECT_NEAR(page.width, 413, 2);
    EXPECT_NEAR(page.height, 585, 2);
    EXPECT_EQ(page.dpi, 50);
    // The test device's grid: 10 mm squares, white in the top left one.
    EXPECT_FALSE(page.IsBlack(5, 5));
    // A 10 mm square is about 19.7 pixels at 50 dpi, so (5,5) is in the white top-left square,
    // (25,5) in its neighbour along the top and (25,25) in the diagonal one, white again.
    EXPECT_TRUE(page.IsBlack(25, 5));
    EXPECT_FALSE(page.IsBlack(25, 25));
  }
  EXPECT_EQ(pages, 10);
  scanner.CloseScanner();
}

TEST_F(SaneScannerTest, GreyFramesAreBinarised) {
  SaneScanner scanner(tray, "test:0");
  StartRun(scanner, false, 25);
  const auto page = tray.Take(scanner.AcquirePage(0));
  // At 25 dpi a 10 mm square is about 9.8 pixels, so (2,2) lies in the white top-left square and
  // (15,2) in the black one beside it.
  EXPECT_FALSE(page.IsBlack(2, 2));
  EXPECT_TRUE(page.IsBlack(15, 2));
  scanner.CloseScanner();
}

TEST_F(SaneScannerTest, ChooseScannerOffersTheDevicesAndKeepsTheChoice) {
  std::vector<ScannerDevice> offered;
  // The callback gets the device list and returns the chosen name; an empty optional, as in the
  // second scanner, keeps the device name given to the constructor.
  SaneScanner scanner(tray, {}, [&](const std::vector<ScannerDevice>& devices) -> std::optional<std::string> {
    offered = devices;
    return "test:1";
  });
  scanner.ChooseScanner(0);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].name, "test:0");
  EXPECT_EQ(scanner.deviceName(), "test:1");

  SaneScanner cancelled(tray, "test:0", [](const auto&) { return std::optional<std::string>{}; });
  cancelled.ChooseScanner(0);
  EXPECT_EQ(cancelled.deviceName(), "test:0");
}

TEST(SaneScannerStall, APageTheScannerSendsNothingOfIsCancelledWhileTheWindowRuns) {
  // The test device waits 0.2 s after every transfer; with a stall limit of 50 ms that is a
  // scanner that stopped sending.
  if (!testing::UseSaneTestDevice("read-delay true\nread-delay-duration 200000\n"))
    GTEST_SKIP() << "needs a process of its own: SANE was set up for other tests in this one";
  // A plain test rather than the fixture, whose SetUp would set up the test device without the
  // read delay.
  ScannedPageTray tray;
  SaneScanner scanner(tray, "test:0");
  int served = 0;
  scanner.SetWaitHook([&] { ++served; });
  // A stall limit of 50 ms is shorter than the 200 ms read delay, so the first page is cancelled.
  scanner.SetLimits({.stall = std::chrono::milliseconds(50), .afterCancel = std::chrono::seconds(10)});
  scanner.PrepareScanner();
  scanner.OpenScanner();
  scanner.SetScanResolution(25);
  scanner.SetScanOptionB(false);
  scanner.SetScanOptionA(true);
  scanner.SetScanOptionC(1);
  try {
    scanner.AcquirePage(0);
    ADD_FAILURE() << "a page came although the scanner stalled";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("so the page was cancelled. Check the scanner for a paper jam"),
              std::string::npos)
        << error.what();
  }
  EXPECT_GE(served, 1) << "the window is served while the scanner is waited on";

  // The device ended the cancelled page, so it stays in use: with a patient limit the next sheet
  // arrives, slowly, with the window served all along.
  served = 0;
  // Five seconds is well above the delay, so the sheet arrives; at 25 dpi A4 is 210 / 25.4 * 25 =
  // 206.7 pixels wide, hence 207.
  scanner.SetLimits({.stall = std::chrono::seconds(5), .afterCancel = std::chrono::seconds(10)});
  const int handle = scanner.AcquirePage(0);
  ASSERT_GT(handle, 0);
  EXPECT_NEAR(tray.Take(handle).width, 207, 2);
  EXPECT_GE(served, 3);
  scanner.CloseScanner();
}

TEST_F(SaneScannerTest, AMissingDeviceIsAnOfflineScanner) {
  // The test device offers no test:9, so opening fails.
  SaneScanner scanner(tray, "test:9");
  scanner.PrepareScanner();
  EXPECT_THROW(scanner.OpenScanner(), std::runtime_error);
}

}  // namespace
}  // namespace wexa::adapters
