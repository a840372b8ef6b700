// The identifier symbol beside the OCR zone: which symbols count, how a page is named from symbol
// and zone, upside-down forms turned upright, a missing reader library, and the zone key that
// switches it all on.

#include "core/identifier_symbol.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/ini_file.h"
#include "core/scan_flow.h"
#include "core/zone_setup.h"
#include "support/page_fixtures.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::TestWorkstation;
using Entries = std::vector<std::string>;

// An upright symbol at (x, y), size pixels wide: corner 1 top left, clockwise, corner 4 bottom left.
FoundSymbol Upright(std::string text, int x = 2000, int y = 150, int size = 200) {
  // The four corners go clockwise from the top left: (2000,150), (2200,150), (2200,350),
  // (2000,350) with the defaults.
  return {std::move(text), {{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}}};
}
// The same symbol on a sheet turned by 180 degrees: corner 4 (the solid edges' meeting) top right.
FoundSymbol Turned(std::string text, int x = 280, int y = 3150, int size = 200) {
  // Corner 1 lands at the bottom right and corner 4 at (x+size, y), the top right.
  // SymbolUpsideDown has to report this layout as turned.
  return {std::move(text), {{{x + size, y + size}, {x, y + size}, {x, y}, {x + size, y}}}};
}
// A quarter turn: the solid left edge lies across the page.
FoundSymbol QuarterTurned(std::string text, int x = 2000, int y = 150, int size = 200) {
  // Corner 1 sits at the top right and corner 4 at the top left, a layout that does not count as
  // upside down.
  return {std::move(text), {{{x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}}}};
}

// A symbol counts only as court, blank, pool, blank, a number of one to five digits without a
// leading zero, blank and page 1, with nothing before or after.
TEST(SymbolIdentifierTest, OnlyACompleteFirstPageIdentifierOfThisBatchCounts) {
  const struct {
    const char* text;
    bool counts;
  } cases[] = {
      {"05 2231-07 12345 1", true},
      {"05 2231-07 1 1", true},
      {"05 2231-07 12345 2", false},   // second page
      {"05 2231-08 12345 1", false},   // another pool
      {"06 2231-07 12345 1", false},   // another court
      {"05 2231-07 012345 1", false},  // leading zero, six digits
      {"05 2231-07 0 1", false},
      {"05 2231-07 123456 1", false},  // six digits
      {"05 2231-07  12345 1", false},  // two blanks
      {"05 2231-07 12345 1 ", false},  // trailing blank
      {"05 2231-07 ERR0001 1", false},
      {"https://example.invalid/12345", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SymbolIdentifier(Upright(c.text), "05", "2231-07").has_value(), c.counts) << c.text;
  }
  // An empty pool caption rejects even a well-formed text.
  EXPECT_FALSE(SymbolIdentifier(Upright("05 2231-07 12345 1"), "05", ""));
  // The explicit length keeps the trailing NUL byte, which a plain literal would drop, so the
  // check sees a text one character too long.
  EXPECT_FALSE(SymbolIdentifier(Upright(std::string("05 2231-07 12345 1\0", 19)), "05", "2231-07"));
}

TEST(SymbolIdentifierTest, CornerFourTellsAnUpsideDownSheet) {
  // Only the half turn counts. The quarter turn, with corner 4 at the top left, does not.
  EXPECT_FALSE(SymbolUpsideDown(Upright("x")));
  EXPECT_TRUE(SymbolUpsideDown(Turned("x")));
  EXPECT_FALSE(SymbolUpsideDown(QuarterTurned("x")));
  // Skewed by a few degrees either way, the answer stays.
  FoundSymbol skewed = Turned("x");
  // Moving one corner 25 pixels on a 200-pixel side skews the square by about 7 degrees, and the
  // answer must not change.
  skewed.corners[0].x += 25;
  EXPECT_TRUE(SymbolUpsideDown(skewed));
  skewed = Upright("x");
  skewed.corners[0].x -= 25;
  EXPECT_FALSE(SymbolUpsideDown(skewed));
}

// A name comes out only when all symbol identifiers agree and the zone, if it was read, agrees
// with them. bySymbol is true only when a symbol gave the name, and a repeated identical symbol
// counts once.
TEST(FirstPageNamingTest, DecisionTable) {
  const std::string a = "05 2231-07 12345 1";
  const std::string b = "05 2231-07 12346 1";
  const struct {
    const char* row;
    std::vector<std::string> symbols;
    std::optional<std::string> zone;
    std::optional<std::string> name;
    bool bySymbol;
  } rows[] = {
      {"symbol and zone agree", {a}, a, a, true},
      {"symbol only, zone unread", {a}, std::nullopt, a, true},
      {"zone only, no symbol identifier", {}, a, a, false},
      {"both, differing", {a}, b, std::nullopt, false},
      {"two different symbol identifiers", {a, b}, a, std::nullopt, false},
      {"two different symbol identifiers, zone unread", {b, a}, std::nullopt, std::nullopt, false},
      {"the same identifier in two symbols", {a, a}, std::nullopt, a, true},
      {"nothing read", {}, std::nullopt, std::nullopt, false},
  };
  for (const auto& r : rows) {
    const auto naming = DecideFirstPageName(r.symbols, r.zone);
    EXPECT_EQ(naming.name, r.name) << r.row;
    EXPECT_EQ(naming.bySymbol, r.bySymbol) << r.row;
  }
  // The verdict quotes both readings when they differ, and is just "read" for a zone-only name.
  EXPECT_EQ(DecideFirstPageName({a}, b).verdict, "symbol \"" + a + "\" and zone \"" + b + "\" differ");
  EXPECT_EQ(DecideFirstPageName({}, a).verdict, "read");
}

TEST(FirstPageNamingTest, SymbolTextsAreLoggedPrintably) {
  // The length 6 keeps every byte. Line feed, 0x01 and 0xFF become uppercase \xHH escapes, while
  // the letters and the quote stay.
  EXPECT_EQ(PrintableSymbolText(std::string("AB\n\x01\xff\"", 6)), "AB\\x0A\\x01\\xFF\"");
}

// The imaging seam's stand-in for the symbol search: scripted symbols per scanned page, and turns
// that mark the image's content, so that the saved files show which pages were turned.
class ScriptedSymbols : public SymbolSearch {
 public:
  // Holds references into the fixture's imaging and call log, so both must outlive this object.
  explicit ScriptedSymbols(testing::RecordingPageImaging& imaging, testing::CallLog& log)
      : imaging_(imaging), log_(log) {}

  // When set, every search fails with a library message instead of returning symbols.
  bool libraryMissing = false;
  // Symbols found on the image whose content is "page N", by N.
  std::map<int, std::vector<FoundSymbol>> onPage;

  // The call is logged before the library check, so failed searches still count in the test that
  // expects three.
  SymbolSearchResult FindSymbols(int imageId) override {
    const auto& content = imaging_.images.at(imageId);
    log_.Add("Symbols.FindSymbols " + std::to_string(imageId));
    if (libraryMissing) return {false, "The DataMatrix reader library lumobar.dmreader.so was not found.", {}};
    // The page number is the last blank-separated word of the content, so "upright page 1" still
    // gives page 1.
    const int page = std::stoi(content.substr(content.rfind(' ') + 1));
    const auto found = onPage.find(page);
    return {true, {}, found == onPage.end() ? std::vector<FoundSymbol>{} : found->second};
  }
  // Prefixing "upright " marks the image, so the saved files read "TIFF upright page 1" and show
  // which pages were turned.
  void TurnUpsideDown(int imageId) override {
    log_.Add("Symbols.TurnUpsideDown " + std::to_string(imageId));
    imaging_.images.at(imageId) = "upright " + imaging_.images.at(imageId);
  }

 private:
  testing::RecordingPageImaging& imaging_;
  testing::CallLog& log_;
};

// Keeps the activity log's lines.
struct LineLog : ActivityLog {
  std::vector<std::string> lines;
  // Holds matches a substring of any logged line.
  void Write(std::string_view, std::string_view line) noexcept override { lines.emplace_back(line); }
  bool Holds(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }
};

class SymbolScanTest : public ::testing::Test {
 protected:
  // The captions match the identifiers the tests use, and the zone's symbol switch is on, so every
  // scan searches the first page.
  SymbolScanTest() {
    t.ws.AttachLog(activity);
    t.ws.state.courtCaption = "05";
    t.ws.state.poolCaption = "2231-07";
    t.ws.zoneDialog.fields.readIdentifierSymbol = true;
    t.ws.AttachSymbols(symbols);
  }
  // The pages come out of the feeder in this order. Recognize gives one zone text per form, so
  // twelve pages take six texts, and nullopt stands for a failed recognition.
  void Feed(std::initializer_list<int> pages) { t.scanner.feeder.assign(pages); }
  void Recognize(std::initializer_list<std::optional<std::string>> texts) { t.imaging.recognizedTexts.assign(texts); }
  void Scan() { ScanFlow(t.ws).ScanForms(); }
  std::string ScanFile(const std::string& name) const { return t.folder.Read(std::filesystem::path("scan") / name); }

  TestWorkstation t;
  LineLog activity;
  // Declared after t because it takes references into t, and members are built in declaration
  // order.
  ScriptedSymbols symbols{t.imaging, t.log};
};

TEST_F(SymbolScanTest, EachRowOfTheDecisionNamesTheStoredPages) {
  symbols.onPage[1] = {Upright("05 2231-07 101 1")};                                   // agrees
  symbols.onPage[3] = {Upright("05 2231-07 102 1")};                                   // zone unread
  symbols.onPage[7] = {Upright("05 2231-07 104 1")};                                   // disagrees
  // The second symbol sits at x=300, so the page carries two distinct symbols.
  symbols.onPage[9] = {Upright("05 2231-07 105 1"), Upright("05 2231-07 106 1", 300)};  // two symbols
  symbols.onPage[11] = {Upright("05 2231-08 107 1")};                                  // another pool
  // The forms take pages 1+2, 3+4 and so on. Form 3 has only a zone reading, form 4 has a symbol
  // and zone that differ, form 5 has two symbols, and form 6 has a symbol from another pool.
  Feed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Recognize({"05 2231-07 101 1", "smudge", "05 2231-07 103 1", "05 2231-07 999 1", "05 2231-07 105 1",
             "05 2231-07 107 1"});
  Scan();

  EXPECT_EQ(t.ws.pageList.Entries(),
            (Entries{" 05 2231-07 101 1", " 05 2231-07 101 2", " 05 2231-07 102 1", " 05 2231-07 102 2",
                     " 05 2231-07 103 1", " 05 2231-07 103 2", " 05 2231-07 ERR0001 1", " 05 2231-07 ERR0001 2",
                     " 05 2231-07 ERR0002 1", " 05 2231-07 ERR0002 2", " 05 2231-07 107 1", " 05 2231-07 107 2"}));
  // Only the forms where the symbol supplied the name are recorded. A zone-only name and the
  // ignored other-pool symbol are not.
  EXPECT_EQ(t.ws.state.pagesNamedBySymbol, (std::set<std::string>{"05 2231-07 101 1", "05 2231-07 102 1"}));
  // The file named by the symbol from page 3 holds fed page 3.
  EXPECT_EQ(ScanFile("05 2231-07 102 1.pdf"), "PDF page 3");
  // The activity log says both readings where they differ.
  EXPECT_TRUE(activity.Holds("Symbol and zone read differently (symbol \"05 2231-07 104 1\" and zone \"05 2231-07 999 1\" differ)"));
  EXPECT_TRUE(activity.Holds("different symbol identifiers: \"05 2231-07 105 1\", \"05 2231-07 106 1\""));
  EXPECT_TRUE(activity.Holds("Symbol ignored, not an identifier of this batch: \"05 2231-08 107 1\""));
  // Upright symbols never cause a turn.
  EXPECT_EQ(t.log.StartingWith("Symbols.TurnUpsideDown"), Entries{});
}

// The second form's symbol repeats a stored name, so it falls back to an error name and the first
// file keeps page 1.
TEST_F(SymbolScanTest, NoOverwriteHoldsForSymbolNamesToo) {
  symbols.onPage[1] = {Upright("05 2231-07 101 1")};
  symbols.onPage[3] = {Upright("05 2231-07 101 1")};
  Feed({1, 2, 3, 4});
  Recognize({"smudge", "smudge"});
  Scan();
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 101 1", " 05 2231-07 101 2", " 05 2231-07 ERR0001 1",
                                          " 05 2231-07 ERR0001 2"}));
  EXPECT_EQ(t.ws.state.lastFirstPage.verdict, "already scanned: 05 2231-07 101 1");
  EXPECT_EQ(ScanFile("05 2231-07 101 1.pdf"), "PDF page 1");
}

// With both zone readings failed, the symbol still names the first form. The second form has no
// symbol, so the skew message and the skipped second page follow.
TEST_F(SymbolScanTest, ARecognitionErrorBesideASymbolIdentifierKeepsTheForm) {
  symbols.onPage[1] = {Upright("05 2231-07 101 1")};
  Feed({1, 2, 3, 4});
  Recognize({std::nullopt, std::nullopt});
  Scan();
  // The first form is named by its symbol; the second, without one, is dropped as before.
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 101 1", " 05 2231-07 101 2"}));
  EXPECT_EQ(t.ui.messages, (Entries{"OCR Failed, image skew", std::string(ScanFlow::kSecondPageSkipped)}));
  EXPECT_TRUE(t.ws.state.recognitionFailed);
}

// A turned symbol turns both pages of its form, and a symbol from another pool still sets the
// orientation for the page it lies on.
TEST_F(SymbolScanTest, UpsideDownFormIsStoredUprightBothPagesAndTheZoneReadOnTheUprightPage) {
  symbols.onPage[1] = {Turned("05 2231-07 101 1")};
  symbols.onPage[3] = {Upright("05 2231-07 102 1")};
  symbols.onPage[5] = {Turned("05 2231-08 555 1")};  // another pool's symbol still tells the orientation
  Feed({1, 2, 3, 4, 5, 6});
  Recognize({"05 2231-07 101 1", "05 2231-07 102 1", "05 2231-07 103 1"});
  Scan();

  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 101 1", " 05 2231-07 101 2", " 05 2231-07 102 1",
                                          " 05 2231-07 102 2", " 05 2231-07 103 1", " 05 2231-07 103 2"}));
  for (const char* ext : {".tif", ".pdf"}) {
    const std::string kind = std::string(ext) == ".tif" ? "TIFF " : "PDF ";
    EXPECT_EQ(ScanFile(std::string("05 2231-07 101 1") + ext), kind + "upright page 1");
    EXPECT_EQ(ScanFile(std::string("05 2231-07 101 2") + ext), kind + "upright page 2");
    EXPECT_EQ(ScanFile(std::string("05 2231-07 102 1") + ext), kind + "page 3");
    EXPECT_EQ(ScanFile(std::string("05 2231-07 102 2") + ext), kind + "page 4");
    EXPECT_EQ(ScanFile(std::string("05 2231-07 103 2") + ext), kind + "upright page 6");
  }
  EXPECT_TRUE(activity.Holds("First page fed upside down"));
  // The turn comes before the zone is cut, recognised and saved.
  const auto& calls = t.log.calls;
  const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  // The index of each call in the log proves that the turn happens before the zone is copied for
  // recognition.
  EXPECT_LT(at("Symbols.TurnUpsideDown 1"), at("imaging.CopyZoneToClipboard 1730 160 500 150"));
}

// The library message appears once over two scans, yet each of the three first pages searches
// again, and names come from OCR alone.
TEST_F(SymbolScanTest, MissingLibraryIsReportedOnceAndOcrGoesOnAlone) {
  symbols.libraryMissing = true;
  Feed({1, 2, 3, 4});
  Recognize({"05 2231-07 101 1", "smudge"});
  Scan();
  Feed({5, 6});
  Recognize({"05 2231-07 102 1"});
  Scan();
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 101 1", " 05 2231-07 101 2", " 05 2231-07 ERR0001 1",
                                          " 05 2231-07 ERR0001 2", " 05 2231-07 102 1", " 05 2231-07 102 2"}));
  EXPECT_EQ(t.ui.messages, Entries{"The DataMatrix reader library lumobar.dmreader.so was not found. Identifiers are "
                                   "read by OCR alone."});
  EXPECT_TRUE(t.ws.state.pagesNamedBySymbol.empty());
  EXPECT_EQ(t.log.StartingWith("Symbols.FindSymbols").size(), 3u) << "every first page tries again";
}

// With the switch off, no Symbols call is made, the turned symbol is ignored and the page is
// stored as fed.
TEST_F(SymbolScanTest, KeyOffNeverSearchesAndChangesNothing) {
  t.ws.zoneDialog.fields.readIdentifierSymbol = false;
  symbols.onPage[1] = {Turned("05 2231-07 101 1")};
  Feed({1, 2});
  Recognize({"smudge"});
  Scan();
  EXPECT_EQ(t.log.StartingWith("Symbols."), Entries{});
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 ERR0001 1", " 05 2231-07 ERR0001 2"}));
  EXPECT_EQ(ScanFile("05 2231-07 ERR0001 1.pdf"), "PDF page 1");
  EXPECT_EQ(t.ws.state.lastFirstPage.verdict, "no complete identifier");
}

// In a test scan without recognition, lastSymbolSearch reports what was found and ignored text is
// printed escaped. Each case uses a new page number, so the scripted symbols do not mix, and
// nothing enters the page list.
TEST_F(SymbolScanTest, TestScanWithDontOcrShowsWhatTheSearchFound) {
  t.ws.zoneDialog.fields.skipRecognition = true;
  const struct {
    std::vector<FoundSymbol> symbols;
    const char* shown;
  } cases[] = {
      {{}, "Symbol: none found"},
      {{Upright("05 2231-07 101 1")}, "Symbol: 05 2231-07 101 1"},
      {{Turned("05 2231-07 101 1")}, "Symbol: 05 2231-07 101 1; page turned upright"},
      {{Upright("HELLO\x01")}, "Symbol: none of this batch (ignored \"HELLO\\x01\")"},
  };
  int page = 1;
  for (const auto& c : cases) {
    symbols.onPage[page] = c.symbols;
    Feed({page});
    Scan();
    EXPECT_EQ(t.ws.state.lastSymbolSearch, c.shown);
    ++page;
  }
  EXPECT_TRUE(t.ws.pageList.Entries().empty());
}

// Reads the settings file as raw bytes, and Load selects a zone by list index and applies it
// through SelectZone.
class SymbolZoneKeyTest : public ::testing::Test {
 protected:
  std::filesystem::path SettingsPath() const { return t.folder.path() / "WexaImage.Ini"; }
  std::string SettingsBytes() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void Load(std::size_t zone) {
    t.ws.zoneList.Select(zone);
    ZoneSetup(t.ws).SelectZone();
  }
  TestWorkstation t;
};

// Only the value "1" switches symbol reading on. "0", "yes", a missing key and " 1" do not, and "
// 1" is written quoted, so it reads back with its blank. SCANDEF names Z0, so Initialise starts on
// the one zone that is switched on.
TEST_F(SymbolZoneKeyTest, OnlyOneSwitchesItOn) {
  {
    IniFile file(SettingsPath());
    const char* values[] = {"1", "0", "yes", " 1"};
    for (int i = 0; i < 4; ++i) {
      file.WriteString("SCANSET" + std::to_string(i), "NAME", "Z" + std::to_string(i));
      file.WriteString("SCANSET" + std::to_string(i), "DATAMATRIX", values[i]);
    }
    file.WriteString("SCANSET4", "NAME", "Z4");
    file.WriteString("SCANDEF", "NAME", "Z0");
  }
  ZoneSetup(t.ws).Initialise();
  EXPECT_TRUE(t.ws.zoneDialog.fields.readIdentifierSymbol);
  for (std::size_t zone = 1; zone < 5; ++zone) {
    Load(zone);
    EXPECT_FALSE(t.ws.zoneDialog.fields.readIdentifierSymbol) << zone;
  }
  Load(0);
  EXPECT_TRUE(t.ws.zoneDialog.fields.readIdentifierSymbol);
}

// A zone saved while the switch was never used writes no DATAMATRIX key. Once used, it writes "1"
// or "0", and the "?" default shows that the key is there.
TEST_F(SymbolZoneKeyTest, SavedWithTheZoneAndLeftOutWhileNeverUsed) {
  ZoneSetup(t.ws).Initialise();
  auto& fields = t.ws.zoneDialog.fields;
  ZoneSetup(t.ws).SaveZone();
  const auto untouched = SettingsBytes();
  EXPECT_EQ(untouched.find("DATAMATRIX"), std::string::npos);

  fields.readIdentifierSymbol = true;
  ZoneSetup(t.ws).SaveZone();
  EXPECT_EQ(IniFile(SettingsPath()).ReadString("SCANSET0", "DATAMATRIX", "?"), "1");
  fields.readIdentifierSymbol = false;
  ZoneSetup(t.ws).SaveZone();
  EXPECT_EQ(IniFile(SettingsPath()).ReadString("SCANSET0", "DATAMATRIX", "?"), "0");
}

// Deleting Z0 moves Z1 and Z2 down one section each, and each zone's key must move with it. Z0's
// "1" must not stay behind for Z1, and the last section disappears.
TEST_F(SymbolZoneKeyTest, DeleteMovesTheKeyWithItsZone) {
  {
    IniFile file(SettingsPath());
    for (int i = 0; i < 3; ++i) file.WriteString("SCANSET" + std::to_string(i), "NAME", "Z" + std::to_string(i));
    file.WriteString("SCANSET0", "DATAMATRIX", "1");
    file.WriteString("SCANSET2", "DATAMATRIX", "1");
    file.WriteString("SCANDEF", "NAME", "Z2");
  }
  ZoneSetup(t.ws).Initialise();
  Load(0);
  ZoneSetup(t.ws).DeleteSelected();
  const IniFile file(SettingsPath());
  EXPECT_EQ(file.ReadString("SCANSET0", "NAME", "?"), "Z1");
  EXPECT_NE(file.ReadString("SCANSET0", "DATAMATRIX", ""), "1") << "Z1 never read symbols";
  EXPECT_EQ(file.ReadString("SCANSET1", "NAME", "?"), "Z2");
  EXPECT_EQ(file.ReadString("SCANSET1", "DATAMATRIX", ""), "1");
  EXPECT_FALSE(file.SectionExists("SCANSET2"));
}

}  // namespace
}  // namespace wexa
