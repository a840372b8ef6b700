/*
 * Tests the zone setup logic against a zone settings INI file kept in each test workstation's own
 * folder. Each test writes SCANSET sections and a SCANDEF default, runs ZoneSetup or ZoneTools
 * over the workstation, then compares the zone list, selector, check marks, dialog fields and the
 * file as reread from disk. The fixture helpers convert between a Zone of plain strings and INI
 * sections or dialog fields, so expectations compare whole records. ZoneSetup and ZoneTools are
 * built anew for each call, so anything carried between calls lives in the workstation or the
 * file.
 */
#include "core/zone_setup.h"

#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "core/zone_tools.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::TestWorkstation;

// All six fields are strings so that blank or non-numeric input, as in the save-refusal cases, can
// be held and compared exactly; the defaulted == lets EXPECT_EQ compare whole zones.
struct Zone {
  std::string name, top, left, width, height, dpi;
  bool operator==(const Zone&) const = default;
};

// Lets gtest print a readable zone when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Zone& z) {
  return out << z.name << " " << z.top << "/" << z.left << "/" << z.width << "/" << z.height << " " << z.dpi;
}

class ZoneSetupTest : public ::testing::Test {
 protected:
  // A zone settings file holding the given zones in sections 0.. and the default name.
  void WriteZones(const std::vector<Zone>& zones, const std::string& defaultName) {
    // The file is opened on the fixture's settings path, so writes land where Initialise will read
    // them.
    IniFile file(settingsPath());
    // The section number is the position in the vector, so zones[0] goes to SCANSET0, zones[1] to
    // SCANSET1 and so on.
    for (std::size_t i = 0; i < zones.size(); ++i) WriteZone(file, i, zones[i]);
    // The default name is written exactly as given, so tests can store it in another case
    // ("bravo") or as a name no zone has.
    file.WriteString("SCANDEF", "NAME", defaultName);
  }
  // Always writes all six keys, DPI included; tests that need a key missing write the section by
  // hand instead.
  static void WriteZone(IniFile& file, std::size_t i, const Zone& z) {
    const auto section = "SCANSET" + std::to_string(i);
    file.WriteString(section, "NAME", z.name);
    file.WriteString(section, "TOP", z.top);
    file.WriteString(section, "LEFT", z.left);
    file.WriteString(section, "WIDTH", z.width);
    file.WriteString(section, "HEIGHT", z.height);
    file.WriteString(section, "DPI", z.dpi);
  }
  // Each TestWorkstation has its own folder, so each gets its own settings file; the restart test
  // copies this file to a second workstation.
  std::filesystem::path settingsPath() const { return t.folder.path() / "WexaImage.Ini"; }
  // The zone stored in section i, as the file on disk holds it now.
  Zone StoredZone(std::size_t i) const {
    const IniFile file(settingsPath());
    const auto section = "SCANSET" + std::to_string(i);
    // "?" as the fallback makes a missing key show up in a failed comparison instead of passing as
    // an empty field.
    return {file.ReadString(section, "NAME", "?"),  file.ReadString(section, "TOP", "?"),
            file.ReadString(section, "LEFT", "?"),  file.ReadString(section, "WIDTH", "?"),
            file.ReadString(section, "HEIGHT", "?"), file.ReadString(section, "DPI", "?")};
  }
  std::string StoredDefault() const { return IniFile(settingsPath()).ReadString("SCANDEF", "NAME", "?"); }
  // Used to prove that deletes and refused saves leave no stray section behind.
  bool SectionStored(std::size_t i) const { return IniFile(settingsPath()).SectionExists("SCANSET" + std::to_string(i)); }

  // Reads the dialog's text fields in Zone order, with the resolution field in the dpi slot.
  Zone Fields() const {
    const auto& f = t.ws.zoneDialog.fields;
    return {f.zoneName, f.zoneTop, f.zoneLeft, f.zoneWidth, f.zoneHeight, f.resolution};
  }
  void SetFields(const Zone& z) {
    auto& f = t.ws.zoneDialog.fields;
    f.zoneName = z.name;
    f.zoneTop = z.top;
    f.zoneLeft = z.left;
    f.zoneWidth = z.width;
    f.zoneHeight = z.height;
    f.resolution = z.dpi;
  }
  // Collects the list's check marks in list order; the tests use it to see which entry carries the
  // default mark.
  std::vector<bool> Checks() const {
    std::vector<bool> checks;
    for (std::size_t i = 0; i < t.ws.zoneList.Count(); ++i) checks.push_back(t.ws.zoneList.Checked(i));
    return checks;
  }
  // Initialise reads the file as it stands, so WriteZones must run before this.
  void Create() { ZoneSetup(t.ws).Initialise(); }
  // Select only moves the list selection; SelectZone then loads that entry into the fields and the
  // selector.
  void SelectAndLoad(std::size_t i) {
    t.ws.zoneList.Select(i);
    ZoneSetup(t.ws).SelectZone();
  }

  TestWorkstation t;
  // Every zone has different numbers, so a zone shifted into the wrong section fails the
  // comparison.
  const Zone a{"ALPHA", "10", "20", "30", "40", "200"};
  const Zone b{"BRAVO", "11", "21", "31", "41", "300"};
  const Zone c{"CHARLIE", "12", "22", "32", "42", "200"};
  const Zone d{"DELTA", "13", "23", "33", "43", "300"};
  const Zone e{"ECHO", "14", "24", "34", "44", "200"};
  using Names = std::vector<std::string>;
};

// With no settings file, Initialise writes a built-in zone to SCANSET0 without a DPI key and makes
// it the default; the fields still show 300 because a missing resolution loads as 300.
TEST_F(ZoneSetupTest, FirstRunCreatesTheActualSizeZoneAndMakesItCurrent) {
  Create();

  const IniFile file(settingsPath());
  EXPECT_EQ(file.ReadString("SCANSET0", "NAME", ""), "ACTUAL SIZE");
  EXPECT_EQ(file.ReadString("SCANSET0", "TOP", ""), "140");
  EXPECT_EQ(file.ReadString("SCANSET0", "LEFT", ""), "1730");
  EXPECT_EQ(file.ReadString("SCANSET0", "WIDTH", ""), "500");
  EXPECT_EQ(file.ReadString("SCANSET0", "HEIGHT", ""), "150");
  EXPECT_FALSE(file.ValueExists("SCANSET0", "DPI"));
  EXPECT_EQ(file.ReadString("SCANDEF", "NAME", ""), "ACTUAL SIZE");

  EXPECT_EQ(t.ws.zoneList.Entries(), Names{"ACTUAL SIZE"});
  EXPECT_EQ(Checks(), std::vector<bool>{true});
  EXPECT_EQ(t.ws.zoneList.Selection(), 0u);
  EXPECT_EQ(t.ws.zoneSelector.Entries(), Names{"ACTUAL SIZE"});
  EXPECT_EQ(t.ws.zoneSelector.text, "ACTUAL SIZE");
  EXPECT_EQ(t.ws.zoneSelector.Selection(), 0u);
  EXPECT_EQ(Fields(), (Zone{"ACTUAL SIZE", "140", "1730", "500", "150", "300"}));
}

TEST_F(ZoneSetupTest, LoadsZonesInTableOrderAndTheDefaultBecomesCurrent) {
  // The default is stored in lower case yet BRAVO becomes current, so the default lookup ignores
  // case.
  WriteZones({a, b, c}, "bravo");
  Create();
  EXPECT_EQ(t.ws.zoneList.Entries(), (Names{"ALPHA", "BRAVO", "CHARLIE"}));
  EXPECT_EQ(t.ws.zoneSelector.Entries(), (Names{"ALPHA", "BRAVO", "CHARLIE"}));
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(t.ws.zoneList.Selection(), 1u);
  EXPECT_EQ(Fields(), b);
  EXPECT_EQ(t.ws.zoneSelector.text, "BRAVO");
}

// Sections without a NAME key are skipped and SCANSET10 lies beyond the ten sections read, so only
// sections 0 and 9 load, in section order.
TEST_F(ZoneSetupTest, LoadsOnlySectionsWithANameUpToTheTenth) {
  {
    IniFile file(settingsPath());
    WriteZone(file, 0, a);
    file.WriteString("SCANSET1", "TOP", "5");  // no name: not loaded
    WriteZone(file, 9, b);
    WriteZone(file, 10, c);                    // beyond the table
  }
  Create();
  EXPECT_EQ(t.ws.zoneList.Entries(), (Names{"ALPHA", "BRAVO"}));
}

// Only NAME and TOP are stored; LEFT, WIDTH, HEIGHT and DPI come back as 1730, 500, 150 and 300.
TEST_F(ZoneSetupTest, ZoneWithoutResolutionLoadsWith300) {
  {
    IniFile file(settingsPath());
    file.WriteString("SCANSET0", "NAME", "OLD");
    file.WriteString("SCANSET0", "TOP", "1");
    file.WriteString("SCANDEF", "NAME", "OLD");
  }
  Create();
  EXPECT_EQ(Fields(), (Zone{"OLD", "1", "1730", "500", "150", "300"}));
}

// A default that names no loaded zone gives no mark and no selection, the selector keeps the
// stored text, and the fields keep the values they had before any zone was loaded; CurrentZone
// parses the top field to the integer 160.
TEST_F(ZoneSetupTest, DefaultNamingNoZoneLeavesTheInitialFields) {
  WriteZones({a, b}, "GONE");
  Create();
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false}));
  EXPECT_EQ(t.ws.zoneList.Selection(), std::nullopt);
  EXPECT_EQ(t.ws.zoneSelector.text, "GONE");
  EXPECT_EQ(Fields(), (Zone{"ALPHA", "160", "1730", "500", "150", "300"}));
  EXPECT_EQ(CurrentZone(t.ws.zoneDialog.fields).top, 160);
}

// Selecting index 2 loads CHARLIE and moves the selector's text and index with it; typing a name
// into the selector, in any case, then selects the matching list entry.
TEST_F(ZoneSetupTest, SelectingFromListOrSelectorLoadsTheZone) {
  WriteZones({a, b, c}, "ALPHA");
  Create();
  SelectAndLoad(2);
  EXPECT_EQ(Fields(), c);
  EXPECT_EQ(t.ws.zoneSelector.text, "CHARLIE");
  EXPECT_EQ(t.ws.zoneSelector.Selection(), 2u);

  t.ws.zoneSelector.text = "bravo";
  ZoneTools(t.ws).SelectNamedZone();
  EXPECT_EQ(t.ws.zoneList.Selection(), 1u);
  EXPECT_EQ(Fields(), b);

  // A name that is no zone selects nothing and changes nothing.
  t.ws.zoneSelector.text = "NOTHING";
  ZoneTools(t.ws).SelectNamedZone();
  // A name that matches nothing clears the list selection but leaves the fields as they were.
  EXPECT_EQ(t.ws.zoneList.Selection(), std::nullopt);
  EXPECT_EQ(Fields(), b);
}

// ChooseDefaultZone stores the selected entry as default whatever its check state, clears the
// other marks, and leaves the selected entry's mark as the toggle set it.
TEST_F(ZoneSetupTest, TogglingTheSelectedEntryMakesItTheDefault) {
  WriteZones({a, b, c}, "ALPHA");
  Create();
  t.ws.zoneList.Select(2);
  t.ws.zoneList.SetChecked(2, true);
  ZoneSetup(t.ws).ChooseDefaultZone();
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(StoredDefault(), "CHARLIE");

  // Also when the toggle has cleared its mark.
  t.ws.zoneList.Select(1);
  ZoneSetup(t.ws).ChooseDefaultZone();
  // BRAVO was never marked and stays unmarked, yet it is still stored as the default.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(StoredDefault(), "BRAVO");
}

// The name match ignores case, so "bravo" overwrites section 1 in place and the stored name takes
// the typed case; no entry is added.
TEST_F(ZoneSetupTest, SavingAnExistingNameInAnyCaseOverwritesThatZone) {
  WriteZones({a, b}, "ALPHA");
  Create();
  SetFields({"bravo", "99", "98", "97", "96", "200"});
  ZoneSetup(t.ws).SaveZone();
  EXPECT_EQ(StoredZone(1), (Zone{"bravo", "99", "98", "97", "96", "200"}));
  EXPECT_EQ(StoredZone(0), a);
  EXPECT_EQ(t.ws.zoneList.Count(), 2u);
}

// A new name goes into the next section, here 1; the default, its mark and the selection on ALPHA
// are unchanged.
TEST_F(ZoneSetupTest, SavingANewNameAppendsItWithoutChangingTheDefault) {
  WriteZones({a}, "ALPHA");
  Create();
  SetFields(b);
  ZoneSetup(t.ws).SaveZone();
  EXPECT_EQ(StoredZone(1), b);
  EXPECT_EQ(StoredDefault(), "ALPHA");
  EXPECT_EQ(t.ws.zoneList.Entries(), (Names{"ALPHA", "BRAVO"}));
  EXPECT_EQ(t.ws.zoneSelector.Entries(), (Names{"ALPHA", "BRAVO"}));
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
  EXPECT_EQ(t.ws.zoneList.Selection(), 0u);
}

// Each case gets its own workstation so that messages, log and file start clean; Initialise writes
// the built-in zone first, which is why the snapshot includes it and the count is 1.
TEST_F(ZoneSetupTest, SaveRefusesWhatCannotBeStoredOrScanned) {
  struct Case {
    const char* name;
    Zone fields;
    std::string message;
    const char* focus;
  };
  const Case cases[] = {
      {"blank name", {"", "1", "2", "3", "4", "300"}, "Name cannot be blank.", "zoneName"},
      {"empty top", {"NEW", "", "2", "3", "4", "300"}, "Top must be a whole number.", "zoneTop"},
      {"letters in left", {"NEW", "1", "2a", "3", "4", "300"}, "Left must be a whole number.", "zoneLeft"},
      {"decimal width", {"NEW", "1", "2", "3.5", "4", "300"}, "Width must be a whole number.", "zoneWidth"},
      {"blank height", {"NEW", "1", "2", "3", " ", "300"}, "Height must be a whole number.", "zoneHeight"},
      {"resolution text", {"NEW", "1", "2", "3", "4", "high"}, "DPI must be a whole number.", "resolution"},
  };
  for (const auto& c : cases) {
    TestWorkstation fresh;
    ZoneSetup(fresh.ws).Initialise();
    const auto before = fresh.folder.Read("WexaImage.Ini");
    auto& f = fresh.ws.zoneDialog.fields;
    f.zoneName = c.fields.name;
    f.zoneTop = c.fields.top;
    f.zoneLeft = c.fields.left;
    f.zoneWidth = c.fields.width;
    f.zoneHeight = c.fields.height;
    f.resolution = c.fields.dpi;
    ZoneSetup(fresh.ws).SaveZone();
    // Exactly one message is shown, and focus goes to the field named in the case.
    EXPECT_EQ(fresh.ui.messages, std::vector<std::string>{c.message}) << c.name;
    EXPECT_TRUE(fresh.log.Contains(std::string("FOCUS ") + c.focus)) << c.name;
    EXPECT_EQ(fresh.folder.Read("WexaImage.Ini"), before) << c.name;
    EXPECT_EQ(fresh.ws.zoneList.Count(), 1u) << c.name;
  }
}

// Ten zones fill sections 0 to 9; a new eleventh name is refused with a message and no change to
// the file, while saving over Z9 still works because it needs no new section.
TEST_F(ZoneSetupTest, EleventhZoneIsRefusedButExistingOnesCanStillBeSaved) {
  std::vector<Zone> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({"Z" + std::to_string(i), "1", "2", "3", "4", "300"});
  WriteZones(ten, "Z0");
  Create();
  const auto before = t.folder.Read("WexaImage.Ini");

  SetFields({"ELEVEN", "1", "2", "3", "4", "300"});
  ZoneSetup(t.ws).SaveZone();
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_NE(t.ui.messages[0].find("no more than 10"), std::string::npos);
  EXPECT_EQ(t.folder.Read("WexaImage.Ini"), before);
  EXPECT_EQ(t.ws.zoneList.Count(), 10u);
  EXPECT_FALSE(SectionStored(10));

  SetFields({"Z9", "5", "6", "7", "8", "200"});
  ZoneSetup(t.ws).SaveZone();
  EXPECT_EQ(StoredZone(9), (Zone{"Z9", "5", "6", "7", "8", "200"}));
}

// Delete asks a question naming the zone, shifts every later section down by one and removes the
// last, so SCANSET4 is gone; the lists are refilled and the default ALPHA is marked, selected and
// loaded.
TEST_F(ZoneSetupTest, DeletingAMiddleZoneMovesLaterZonesDown) {
  WriteZones({a, b, c, d, e}, "ALPHA");
  Create();
  SelectAndLoad(2);
  ZoneSetup(t.ws).DeleteSelected();

  EXPECT_EQ(t.ui.questions, std::vector<std::string>{"Are you sure you want to delete CHARLIE?"});
  EXPECT_EQ(StoredZone(0), a);
  EXPECT_EQ(StoredZone(1), b);
  EXPECT_EQ(StoredZone(2), d);
  EXPECT_EQ(StoredZone(3), e);
  EXPECT_FALSE(SectionStored(4));
  EXPECT_EQ(StoredDefault(), "ALPHA");
  EXPECT_EQ(t.ws.zoneList.Entries(), (Names{"ALPHA", "BRAVO", "DELTA", "ECHO"}));
  EXPECT_EQ(t.ws.zoneSelector.Entries(), (Names{"ALPHA", "BRAVO", "DELTA", "ECHO"}));
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(t.ws.zoneList.Selection(), 0u);
  EXPECT_EQ(Fields(), a);
}

// When the default is deleted, the zone now in section 0 becomes the default, and CHARLIE moves
// down into section 1.
TEST_F(ZoneSetupTest, DeletingTheDefaultMakesZoneZeroTheDefault) {
  WriteZones({a, b, c}, "BRAVO");
  Create();
  ZoneSetup(t.ws).DeleteSelected();  // BRAVO is selected after loading
  EXPECT_EQ(StoredDefault(), "ALPHA");
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
  EXPECT_EQ(StoredZone(1), c);
  EXPECT_EQ(Fields(), a);
}

// Deleting the only zone empties both lists and removes SCANSET0, while SCANDEF still names the
// deleted zone.
TEST_F(ZoneSetupTest, DeletingTheLastZoneLeavesAnEmptyTableForTheNextStart) {
  Create();
  ZoneSetup(t.ws).DeleteSelected();
  EXPECT_TRUE(t.ws.zoneList.Empty());
  EXPECT_TRUE(t.ws.zoneSelector.Empty());
  EXPECT_FALSE(SectionStored(0));
  EXPECT_EQ(StoredDefault(), "ACTUAL SIZE");

  TestWorkstation nextStart;
  // Copying the file into a second workstation stands for a restart with the same settings.
  std::filesystem::copy_file(settingsPath(), nextStart.folder.path() / "WexaImage.Ini");
  // Unlike the first run, this start does not write SCANSET0 again, and the fields keep their
  // initial values with top 160.
  ZoneSetup(nextStart.ws).Initialise();
  EXPECT_TRUE(nextStart.ws.zoneList.Empty());
  EXPECT_FALSE(IniFile(nextStart.folder.path() / "WexaImage.Ini").SectionExists("SCANSET0"));
  const auto& f = nextStart.ws.zoneDialog.fields;
  EXPECT_EQ((Zone{f.zoneName, f.zoneTop, f.zoneLeft, f.zoneWidth, f.zoneHeight, f.resolution}),
            (Zone{"ACTUAL SIZE", "160", "1730", "500", "150", "300"}));
}

// Both No and closing the question leave file and list untouched; with no selection, no question
// is asked at all.
TEST_F(ZoneSetupTest, DeleteNeedsAnExplicitYesAndASelection) {
  WriteZones({a, b}, "ALPHA");
  for (const auto answer : {Answer::No, Answer::Closed}) {
    Create();
    const auto before = t.folder.Read("WexaImage.Ini");
    t.ui.yesNoAnswers = {answer};
    ZoneSetup(t.ws).DeleteSelected();
    EXPECT_EQ(t.folder.Read("WexaImage.Ini"), before);
    EXPECT_EQ(t.ws.zoneList.Count(), 2u);
    // Clearing both controls lets the next Create fill them from empty.
    t.ws.zoneList.Clear();
    t.ws.zoneSelector.Clear();
  }

  Create();
  t.ws.zoneList.Select(std::nullopt);
  t.ui.questions.clear();
  ZoneSetup(t.ws).DeleteSelected();
  EXPECT_TRUE(t.ui.questions.empty());
  EXPECT_EQ(t.ws.zoneList.Count(), 2u);
}

// The zone to delete comes from the list selection, not from the edited name field.
TEST_F(ZoneSetupTest, DeleteNamesAndRemovesTheSelectedZoneEvenWhenTheNameFieldWasEdited) {
  WriteZones({a, b}, "ALPHA");
  Create();
  SelectAndLoad(1);
  t.ws.zoneDialog.fields.zoneName = "ALPHA";
  ZoneSetup(t.ws).DeleteSelected();
  EXPECT_EQ(t.ui.questions, std::vector<std::string>{"Are you sure you want to delete BRAVO?"});
  EXPECT_EQ(t.ws.zoneList.Entries(), Names{"ALPHA"});
  EXPECT_EQ(t.ws.zoneSelector.Entries(), Names{"ALPHA"});
}

// Court and pool are checked before any scan: blanks give fixed messages, and values holding '/'
// or "..\\" are also refused with one message whose text is not checked here; either way nothing
// is scanned and no caption is set.
TEST_F(ZoneSetupTest, TestScanChecksCourtAndPoolBeforeScanning) {
  struct Case {
    const char* court;
    const char* pool;
    const char* message;
    const char* focus;
  };
  const Case cases[] = {
      {"", "2231-07", "You must enter a County and Pool Code", "testCourt"},
      {"05", "", "You must enter a Pool", "testPool"},
      {"0/", "2231-07", nullptr, "testCourt"},
      {"05", "..\\x", nullptr, "testPool"},
  };
  for (const auto& c : cases) {
    TestWorkstation fresh;
    fresh.ws.zoneDialog.fields.testCourt = c.court;
    fresh.ws.zoneDialog.fields.testPool = c.pool;
    bool scanned = false;
    ZoneSetup(fresh.ws).TestScan([&scanned] { scanned = true; });
    ASSERT_EQ(fresh.ui.messages.size(), 1u) << c.court << " " << c.pool;
    if (c.message) {
      EXPECT_EQ(fresh.ui.messages[0], c.message);
    }
    EXPECT_TRUE(fresh.log.Contains(std::string("FOCUS ") + c.focus)) << c.court << " " << c.pool;
    EXPECT_FALSE(scanned);
    EXPECT_EQ(fresh.ws.state.courtCaption, "");
    EXPECT_EQ(fresh.ws.state.poolCaption, "");
  }
}

// Expected order: the OK/Cancel prompt, the injected scan function, showing and refreshing the
// clip view, then bringing the zone dialog to the front.
TEST_F(ZoneSetupTest, TestScanRunsTheScanAndShowsTheZoneClip) {
  auto& f = t.ws.zoneDialog.fields;
  f.testCourt = "05";
  f.testPool = "2231-07";
  t.ui.okCancelAnswers = {Answer::Ok};
  ZoneSetup(t.ws).TestScan([this] {
    t.log.Add("SCAN");
    t.ws.state.recognitionFailed = true;
  });
  EXPECT_EQ(t.ws.state.courtCaption, "05");
  EXPECT_EQ(t.ws.state.poolCaption, "2231-07");
  const std::vector<std::string> expected = {"OKCANCEL Place one page in scanner click ok to test.", "SCAN",
                                             "clipViewer.ViewClipboard", "clipViewer.ViewRefresh",
                                             "FRONT ZoneDialog"};
  EXPECT_EQ(t.log.calls, expected);
}

// Cancel and closing the prompt both skip the scan and the clip view.
TEST_F(ZoneSetupTest, TestScanCancelledOrClosedScansNothing) {
  for (const auto answer : {Answer::Cancel, Answer::Closed}) {
    t.ws.zoneDialog.fields.testCourt = "05";
    t.ws.zoneDialog.fields.testPool = "2231-07";
    t.ui.okCancelAnswers = {answer};
    bool scanned = false;
    ZoneSetup(t.ws).TestScan([&scanned] { scanned = true; });
    EXPECT_FALSE(scanned);
    EXPECT_EQ(t.ws.state.courtCaption, "05");  // copied before the question
  }
  EXPECT_FALSE(t.log.Contains("clipViewer.ViewClipboard"));
}

// Only F12 with the first modifier flag alone set flips skipRecognition; each case runs from both
// starting values. OnShow sets the flag and OnClose clears it.
TEST_F(ZoneSetupTest, ShiftF12AloneTogglesDontOcr) {
  struct Case {
    Key key;
    KeyModifiers modifiers;
    bool toggles;
  };
  const Case cases[] = {
      {Key::F12, {true, false, false}, true},   {Key::F12, {false, false, false}, false},
      {Key::F12, {true, true, false}, false},   {Key::F12, {true, false, true}, false},
      {Key::Other, {true, false, false}, false},
  };
  for (const auto& c : cases) {
    for (const bool before : {false, true}) {
      t.ws.zoneDialog.fields.skipRecognition = before;
      ZoneSetup(t.ws).OnKeyDown(c.key, c.modifiers);
      EXPECT_EQ(t.ws.zoneDialog.fields.skipRecognition, c.toggles ? !before : before);
    }
  }
  ZoneSetup(t.ws).OnShow();
  EXPECT_TRUE(t.ws.zoneDialog.fields.skipRecognition);
  ZoneSetup(t.ws).OnClose();
  EXPECT_FALSE(t.ws.zoneDialog.fields.skipRecognition);
}

// PreviewZone passes left, top, width and height in that order, here 1730 160 500 150, then
// refreshes the clip view; an empty width throws ZoneFieldError before anything is copied.
TEST_F(ZoneSetupTest, ZonePreviewCopiesTheCurrentZoneToTheClipView) {
  SetFields({"X", "160", "1730", "500", "150", "300"});
  ZoneTools(t.ws).PreviewZone();
  const std::vector<std::string> expected = {"imaging.CopyZoneToClipboard 1730 160 500 150",
                                             "clipViewer.ViewClipboard", "clipViewer.ViewRefresh"};
  EXPECT_EQ(t.log.calls, expected);

  t.ws.zoneDialog.fields.zoneWidth = "";
  EXPECT_THROW(ZoneTools(t.ws).PreviewZone(), ZoneFieldError);
}

// OpenZoneSetup copies the captions into the test fields, ToggleScannerInterface flips the flag,
// ToggleScannerUi copies the dialog's checkbox, and both SelectScanner calls end in
// scanner.ChooseScanner with 0.
TEST_F(ZoneSetupTest, MenuAndDialogSwitches) {
  t.ws.state.courtCaption = "05";
  t.ws.state.poolCaption = "2231-07";
  ZoneTools(t.ws).OpenZoneSetup();
  EXPECT_EQ(t.ws.zoneDialog.fields.testCourt, "05");
  EXPECT_EQ(t.ws.zoneDialog.fields.testPool, "2231-07");

  ZoneTools(t.ws).ToggleScannerInterface();
  EXPECT_TRUE(t.ws.state.showScannerInterface);
  ZoneTools(t.ws).ToggleScannerInterface();
  EXPECT_FALSE(t.ws.state.showScannerInterface);

  t.ws.zoneDialog.fields.showScannerUi = true;
  ZoneSetup(t.ws).ToggleScannerUi();
  EXPECT_TRUE(t.ws.state.showScannerInterface);

  ZoneSetup(t.ws).SelectScanner();
  ZoneTools(t.ws).SelectScanner();
  EXPECT_EQ(t.log.StartingWith("scanner.ChooseScanner"), (std::vector<std::string>(2, "scanner.ChooseScanner 0")));
}

}  // namespace
}  // namespace wexa
