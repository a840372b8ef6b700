// Whole scan runs of the workstation: pages from the folder feeder and from SANE's test
// device, identifiers read by Tesseract, page files written and inspected with poppler.
#include <gtest/gtest.h>

#include "adapter_workstation.h"
#include "adapters/folder_feeder.h"
#include "adapters/page_file_reader.h"
#include "adapters/sane_scanner.h"
#include "adapters/tiff_page_writer.h"
#include "core/scan_flow.h"
#include "core/working_state.h"
#include "form_page_drawing.h"
#include "sane_test_device.h"
#include "temp_dir.h"

namespace wexa::testing {
namespace {

using adapters::BilevelPage;

// Fills the zone dialog's fields as typed text; symbol reading is left as the workstation has it.
void SetZone(Workstation& ws, adapters::PixelRect zone, int dpi) {
  auto& f = ws.zoneDialog.fields;
  f.zoneLeft = std::to_string(zone.left);
  f.zoneTop = std::to_string(zone.top);
  f.zoneWidth = std::to_string(zone.width);
  f.zoneHeight = std::to_string(zone.height);
  f.resolution = std::to_string(dpi);
}

// The TIFF must equal the page exactly. The PDF must carry the document info strings and a CCITT
// image.
void ExpectPageFiles(const std::filesystem::path& scan, const std::string& identifier, const BilevelPage& page) {
  SCOPED_TRACE(identifier);
  const auto tif = scan / (identifier + ".tif"), pdf = scan / (identifier + ".pdf");
  ASSERT_TRUE(std::filesystem::exists(tif));
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(adapters::ReadPageFile(tif), page);
  const auto info = CommandOutput("pdfinfo '" + pdf.string() + "'");
  EXPECT_NE(info.find("WexaImage"), std::string::npos) << info;
  EXPECT_NE(info.find("Brantmoor LLC"), std::string::npos) << info;
  const auto images = CommandOutput("pdfimages -list '" + pdf.string() + "'");
  EXPECT_NE(images.find(" ccitt "), std::string::npos) << images;
}

std::vector<std::string> ListedPages(const Workstation& ws) {
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < ws.pageList.Count(); ++i) ids.push_back(ws.pageList.IdentifierAt(i));
  return ids;
}

TEST(ScanRun, FolderFeederFormsAreReadNamedAndStored) {
  AdapterWorkstation station(
      [](adapters::ScannedPageTray& tray, const std::filesystem::path& program) {
        return std::make_unique<adapters::FolderFeeder>(program / "feeder", tray);
      },
      21);
  auto& ws = station.ws;
  ws.state.courtCaption = "05";
  ws.state.poolCaption = "2231-07";
  SetZone(ws, kFormIdentifierZone, 300);

  // Two forms with readable identifiers, then one whose zone is empty.
  const std::vector<BilevelPage> pages = {DrawFormPage("05 2231-07 12345 1"), DrawFormPage(""),
                                          DrawFormPage("05 2231-07 678 1"), DrawFormPage(""), DrawFormPage("")};
  const auto feeder = station.folder.path() / "feeder";
  std::filesystem::create_directories(feeder);
  for (std::size_t i = 0; i < pages.size(); ++i)
    adapters::WriteTiffPage(pages[i], feeder / ("sheet" + std::to_string(i) + ".tif"),
                            i % 2 ? adapters::TiffCompression::None : adapters::TiffCompression::CcittGroup4);

  ScanFlow(ws).ScanForms();

  const std::vector<std::string> expected = {"05 2231-07 12345 1", "05 2231-07 12345 2", "05 2231-07 678 1",
                                             "05 2231-07 678 2", "05 2231-07 ERR0001 1"};
  EXPECT_EQ(ListedPages(ws), expected);
  const auto scan = ScanFolder(ws.state);
  // Each sheet becomes one listed page, in feed order, so expected[i] pairs with pages[i].
  for (std::size_t i = 0; i < expected.size(); ++i) ExpectPageFiles(scan, expected[i], pages[i]);
  EXPECT_EQ(station.imaging.imageCount(), 0u) << "every page is discarded once stored";
  ASSERT_TRUE(station.clipboard.image());
  // The clipboard holds the last zone copy, as wide as the identifier zone.
  EXPECT_EQ(station.clipboard.image()->width, kFormIdentifierZone.width);
  EXPECT_EQ(station.ui.statusText, "Ready");
}

TEST(ScanRun, SaneTestDeviceFeederRunStoresEverySheet) {
  UseSaneTestDevice();
  AdapterWorkstation station(
      [](adapters::ScannedPageTray& tray, const std::filesystem::path&) {
        return std::make_unique<adapters::SaneScanner>(tray, "test:0");
      },
      21);
  auto& ws = station.ws;
  ws.state.courtCaption = "05";
  ws.state.poolCaption = "2231-07";
  // A 150 x 30 zone at 50 dpi, on the test device's grid.
  SetZone(ws, {20, 20, 150, 30}, 50);

  ScanFlow(ws).ScanForms();

  // The grid carries no identifier: five error pages, each with its second page.
  std::vector<std::string> expected;
  for (int form = 1; form <= 5; ++form) {
    for (int side = 1; side <= 2; ++side) {
      std::string name = "05 2231-07 ERR000";
      name += std::to_string(form);
      name += " ";
      name += std::to_string(side);
      expected.push_back(name);
    }
  }
  EXPECT_EQ(ListedPages(ws), expected);

  // The device delivers the same grid every time: a page scanned alone is the reference.
  adapters::ScannedPageTray tray;
  // A second scanner on the same device, set with these values, gives one page to compare every
  // stored file with.
  adapters::SaneScanner reference(tray, "test:0");
  reference.PrepareScanner();
  reference.OpenScanner();
  reference.SetScanResolution(50);
  reference.SetScanOptionB(true);
  reference.SetScanOptionA(true);
  reference.SetScanOptionC(1);
  reference.SetScanOptionD(0);
  // Take removes the page from the tray that holds it.
  const auto page = tray.Take(reference.AcquirePage(0));
  reference.CloseScanner();
  for (const auto& identifier : expected) ExpectPageFiles(ScanFolder(ws.state), identifier, page);
}

}  // namespace
}  // namespace wexa::testing
