// Identifier symbols through the real reader library, opened by name as the program opens it:
// symbols made by zint on drawn form pages, upright and upside down, and whole scan runs from the
// folder feeder that name and turn forms by their symbols.
#include <gtest/gtest.h>

#include "adapter_workstation.h"
#include "adapters/folder_feeder.h"
#include "adapters/page_file_reader.h"
#include "adapters/symbol_reader_library.h"
#include "adapters/tiff_page_writer.h"
#include "core/identifier_symbol.h"
#include "core/scan_flow.h"
#include "core/working_state.h"
#include "form_page_drawing.h"
#include "identifier_symbol_drawing.h"
#include "temp_dir.h"

namespace wexa::testing {
namespace {

using adapters::BilevelPage;

// Each test gets a fresh tray, clipboard and imaging control, built in declaration order, so tray
// and clipboard exist before `imaging` is made from them.
class SymbolReadingTest : public ::testing::Test {
 protected:
  // Puts the page into the tray and imports it, returning the imaging id that FindSymbols and the
  // turns take.
  int Hold(BilevelPage page) { return imaging.ImportScannedPage(tray.Put(std::move(page))); }

  adapters::ScannedPageTray tray;
  adapters::ImageClipboard clipboard;
  adapters::PageImagingControl imaging{tray, clipboard};
};

// Four combinations of resolution and module size, each read upright and then turned, and finally
// turned back to compare with the page as drawn.
TEST_F(SymbolReadingTest, ReadsZintSymbolsOnFormPagesAndTellsTheirOrientation) {
  const struct {
    const char* text;
    int dpi;
    double moduleMm;
  } cases[] = {
      {"05 2231-07 1001 1", 300, 0.5},
      {"05 2231-07 98765 1", 300, 0.4},
      {"05 2231-07 7 1", 200, 0.6},
      {"05 2231-07 98765 1", 200, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.dpi) + " dpi");
    // A4 in hundredths of an inch (8.27 × 11.69): 2481 × 3507 pixels at 300 dpi, and 1654 × 2338
    // at 200.
    BilevelPage page(c.dpi * 827 / 100, c.dpi * 1169 / 100, c.dpi);
    // Three quarters across and a tenth down the page. The module size is converted from
    // millimetres to pixels: 0.5 mm at 300 dpi is 0.5 / 25.4 × 300 ≈ 5.9 px, and 0.4 mm at 300 or
    // 0.6 mm at 200 is about 4.7 px.
    DrawDataMatrix(page, page.width * 3 / 4, page.height / 10, c.moduleMm / 25.4 * c.dpi, MakeDataMatrix(c.text));
    // Hold takes the page by value, so `page` stays as drawn for the final comparison.
    const int id = Hold(page);

    auto result = imaging.FindSymbols(id);
    ASSERT_TRUE(result.available) << result.problem;
    ASSERT_EQ(result.symbols.size(), 1u);
    EXPECT_EQ(result.symbols[0].text, c.text);
    // Every case's text starts with court "05" and pool "2231-07", so the identifier taken from
    // the symbol is the whole text.
    EXPECT_EQ(SymbolIdentifier(result.symbols[0], "05", "2231-07"), c.text);
    EXPECT_FALSE(SymbolUpsideDown(result.symbols[0]));

    imaging.TurnUpsideDown(id);
    result = imaging.FindSymbols(id);
    ASSERT_EQ(result.symbols.size(), 1u);
    EXPECT_EQ(result.symbols[0].text, c.text);
    EXPECT_TRUE(SymbolUpsideDown(result.symbols[0]));
    // The second turn must restore the page exactly, pixel for pixel.
    imaging.TurnUpsideDown(id);
    EXPECT_EQ(*imaging.image(id), page) << "two turns give the page back";
  }
}

// One symbol sits at the forms' symbol position and one near the bottom left. The reader's order
// is not asserted, so the texts are sorted first. A form page with no symbol must give none.
TEST_F(SymbolReadingTest, FindsEverySymbolOnTheWholePage) {
  BilevelPage page = DrawFormPage("05 2231-07 1001 1");
  DrawDataMatrix(page, 1900, 300, kFormSymbolModule, MakeDataMatrix("05 2231-07 1001 1"));
  DrawDataMatrix(page, 300, 3200, kFormSymbolModule, MakeDataMatrix("05 2231-08 555 1"));
  auto result = imaging.FindSymbols(Hold(page));
  ASSERT_TRUE(result.available);
  std::vector<std::string> texts;
  for (const auto& symbol : result.symbols) texts.push_back(symbol.text);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"05 2231-07 1001 1", "05 2231-08 555 1"}));
  EXPECT_TRUE(imaging.FindSymbols(Hold(DrawFormPage("05 2231-07 1001 1"))).symbols.empty());
}

// Widths 13, 17 and 2479 end part way through a byte, leaving 3, 7 and 1 spare bits, while 8 fills
// a byte exactly.
TEST_F(SymbolReadingTest, TurningKeepsEveryPixelWhateverTheRowPadding) {
  for (const int width : {8, 13, 17, 2479}) {
    BilevelPage page(width, 5, 300);
    // An irregular scatter: (0,0) and (1,1) are black and (2,0) is not, so any shift or one-way
    // mirror shows.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < width; ++x) page.SetBlack(x, y, (x * 7 + y * 3) % 5 == 0);
    BilevelPage turned = page;
    adapters::TurnUpsideDown(turned);
    // A half turn sends (x, y) to (width − 1 − x, 4 − y).
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(turned.IsBlack(width - 1 - x, 4 - y), page.IsBlack(x, y)) << width << " " << x << "," << y;
    // The padding bits stay clear, so that a turned page compares and writes like any other.
    adapters::TurnUpsideDown(turned);
    EXPECT_EQ(turned, page) << width;
  }
}

// Neither listed path loads as the reader, so the problem names every path looked at, in the order
// given. An unknown id still throws rather than reporting.
TEST_F(SymbolReadingTest, MissingLibraryIsReportedNamingTheFilesLookedFor) {
  adapters::PageImagingControl withoutReader{tray, clipboard, {"/nonexistent/lumobar.dmreader.so", "libc.so.6"}};
  const int id = withoutReader.ImportScannedPage(tray.Put(DrawFormPage("")));
  const auto result = withoutReader.FindSymbols(id);
  EXPECT_FALSE(result.available);
  EXPECT_EQ(result.problem,
            "The DataMatrix reader library lumobar.dmreader.so was not found (looked for "
            "/nonexistent/lumobar.dmreader.so, libc.so.6).");
  EXPECT_THROW(withoutReader.FindSymbols(999), std::invalid_argument);
}

// With no paths given, the library opens a file whose path contains its own kFileName.
TEST_F(SymbolReadingTest, TheProgramOpensTheLibraryByItsName) {
  adapters::SymbolReaderLibrary library;
  ASSERT_TRUE(library.Open()) << library.Problem();
  EXPECT_NE(library.OpenedFile().find(adapters::SymbolReaderLibrary::kFileName), std::string::npos);
}

// Fills the zone dialog as typed text with the form's identifier zone at 300 dpi, and switches on
// reading of the identifier symbol.
void SetZone(Workstation& ws) {
  auto& f = ws.zoneDialog.fields;
  f.zoneLeft = std::to_string(kFormIdentifierZone.left);
  f.zoneTop = std::to_string(kFormIdentifierZone.top);
  f.zoneWidth = std::to_string(kFormIdentifierZone.width);
  f.zoneHeight = std::to_string(kFormIdentifierZone.height);
  f.resolution = "300";
  f.readIdentifierSymbol = true;
}

TEST(SymbolScanRun, FormsAreNamedByTheirSymbolsAndUpsideDownFormsStoredUpright) {
  AdapterWorkstation station(
      [](adapters::ScannedPageTray& tray, const std::filesystem::path& program) {
        return std::make_unique<adapters::FolderFeeder>(program / "feeder", tray);
      },
      21);
  auto& ws = station.ws;
  // Gives the workstation the imaging control's symbol reading, so the scan flow can name and turn
  // forms by their symbols.
  ws.AttachSymbols(station.imaging);
  ws.state.courtCaption = "05";
  ws.state.poolCaption = "2231-07";
  SetZone(ws);

  // A second page with a mark in its top-left corner, so that a turn shows.
  auto backPage = [] {
    BilevelPage page = DrawFormPage("");
    DrawBox(page, {150, 150, 200, 200}, 40);
    return page;
  };
  auto turned = [](BilevelPage page) {
    adapters::TurnUpsideDown(page);
    return page;
  };
  // Zone empty, so only the symbol can name the form. The others have zone and symbol agreeing,
  // agreeing on a sheet fed upside down, and disagreeing (1004 against 1009).
  const BilevelPage smudged = DrawFormPageWithSymbol("", "05 2231-07 1001 1");     // zone unread
  const BilevelPage agreeing = DrawFormPageWithSymbol("05 2231-07 1002 1", "05 2231-07 1002 1");
  const BilevelPage upsideDown = DrawFormPageWithSymbol("05 2231-07 1003 1", "05 2231-07 1003 1");
  const BilevelPage disagreeing = DrawFormPageWithSymbol("05 2231-07 1004 1", "05 2231-07 1009 1");
  // Fronts alternate with back pages. The upside-down form is fed turned, back page included.
  const std::vector<BilevelPage> sheets = {smudged,   backPage(), agreeing,    backPage(),
                                           turned(upsideDown), turned(backPage()), disagreeing, backPage()};
  const auto feeder = station.folder.path() / "feeder";
  std::filesystem::create_directories(feeder);
  for (std::size_t i = 0; i < sheets.size(); ++i)
    adapters::WriteTiffPage(sheets[i], feeder / ("sheet" + std::to_string(i) + ".tif"),
                            adapters::TiffCompression::CcittGroup4);

  ScanFlow(ws).ScanForms();

  std::vector<std::string> listed;
  for (std::size_t i = 0; i < ws.pageList.Count(); ++i) listed.push_back(ws.pageList.IdentifierAt(i));
  // Each back page takes its front's identifier with side 2. The disagreeing form gets the first
  // error number, ERR0001, rather than either reading.
  EXPECT_EQ(listed, (std::vector<std::string>{"05 2231-07 1001 1", "05 2231-07 1001 2", "05 2231-07 1002 1",
                                              "05 2231-07 1002 2", "05 2231-07 1003 1", "05 2231-07 1003 2",
                                              "05 2231-07 ERR0001 1", "05 2231-07 ERR0001 2"}));
  const auto scan = ScanFolder(ws.state);
  // Both pages of the form fed upside down are stored as drawn, that is, turned back upright.
  EXPECT_EQ(adapters::ReadPageFile(scan / "05 2231-07 1003 1.tif"), upsideDown);
  EXPECT_EQ(adapters::ReadPageFile(scan / "05 2231-07 1003 2.tif"), backPage());
  // The PDF holds the upright page too: its mark is in the top-left corner, none in the bottom-right.
  for (const char* page : {"05 2231-07 1003 1.pdf", "05 2231-07 1003 2.pdf"}) {
    // pdftoppm writes a raw PBM: "P4", the width and height, one whitespace character, then rows
    // packed eight pixels to a byte, most significant bit first, with a set bit black.
    const auto pbm = CommandOutput("pdftoppm -mono -r 300 '" + (scan / page).string() + "'");
    int width = 0, height = 0, headerLength = 0;
    // %n stores how far the header went without counting as a conversion, so two is the success
    // count.
    ASSERT_EQ(std::sscanf(pbm.c_str(), "P4 %d %d%n", &width, &height, &headerLength), 2) << page;
    // A 2480 px row takes (2480 + 7) / 8 = 310 bytes; the pixels start one byte past the header,
    // after its whitespace.
    const std::size_t stride = (width + 7) / 8, start = static_cast<std::size_t>(headerLength) + 1;
    ASSERT_EQ(pbm.size(), start + stride * height) << page;
    // Pixel x is bit 7 − x % 8 of byte x / 8; for x = 10 that is byte 1, shifted right by 5.
    auto black = [&](int x, int y) { return (static_cast<unsigned char>(pbm[start + y * stride + x / 8]) >> (7 - x % 8)) & 1; };
    const BilevelPage& stored = std::string(page).ends_with("1.pdf") ? upsideDown : backPage();
    const BilevelPage fedAs = turned(stored);
    // Rendering moves edges by a pixel here and there; a page the wrong way up differs everywhere.
    int differing = 0, differingFromFed = 0;
    // Every fourth pixel in both directions, over the area the rendering and the page share.
    for (int y = 0; y < std::min(height, stored.height); y += 4)
      for (int x = 0; x < std::min(width, stored.width); x += 4) {
        differing += black(x, y) != stored.IsBlack(x, y);
        differingFromFed += black(x, y) != fedAs.IsBlack(x, y);
      }
    // The upright page must differ at fewer than a fifth as many samples as the turned page does.
    EXPECT_LT(differing * 5, differingFromFed) << page << ": " << differing << " samples differ from the upright page, "
                                               << differingFromFed << " from the page as fed";
  }
  // Only fronts whose names came from a symbol are recorded; the disagreeing form and the back
  // pages are not.
  EXPECT_EQ(ws.state.pagesNamedBySymbol,
            (std::set<std::string>{"05 2231-07 1001 1", "05 2231-07 1002 1", "05 2231-07 1003 1"}));
  // No message reaches the operator, not even for the disagreeing form.
  EXPECT_TRUE(station.ui.messages.empty());
}

}  // namespace
}  // namespace wexa::testing
