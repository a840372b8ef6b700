#include "core/zone_setup.h"

#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "core/zone_tools.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::TestWorkstation;

struct Zone {
  std::string name, top, left, width, height, dpi;
  bool operator==(const Zone&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Zone& z) {
  return out << z.name << " " << z.top << "/" << z.left << "/" << z.width << "/" << z.height << " " << z.dpi;
}

class ZoneSetupTest : public ::testing::Test {
 protected:
  // A zone settings file holding the given zones in sections 0.. and the default name.
  void WriteZones(const std::vector<Zone>& zones, const std::string& defaultName) {
    IniFile file(settingsPath());
    for (std::size_t i = 0; i < zones.size(); ++i) WriteZone(file, i, zones[i]);
    file.WriteString("SCANDEF", "NAME", defaultName);
  }
  static void WriteZone(IniFile& file, std::size_t i, const Zone& z) {
    const auto section = "SCANSET" + std::to_string(i);
    file.WriteString(section, "NAME", z.name);
    file.WriteString(section, "TOP", z.top);
    file.WriteString(section, "LEFT", z.left);
    file.WriteString(section, "WIDTH", z.width);
    file.WriteString(section, "HEIGHT", z.height);
    file.WriteString(section, "DPI", z.dpi);
  }
  std::filesystem::path settingsPath() const { return t.folder.path() / "WexaImage.Ini"; }
  // The zone stored in section i, as the file on disk holds it now.
  Zone StoredZone(std::size_t i) const {
    const IniFile file(settingsPath());
    const auto section = "SCANSET" + std::to_string(i);
    return {file.ReadString(section, "NAME", "?"),  file.ReadString(section, "TOP", "?"),
            file.ReadString(section, "LEFT", "?"),  file.ReadString(section, "WIDTH", "?"),
            file.ReadString(section, "HEIGHT", "?"), file.ReadString(section, "DPI", "?")};
  }
  std::string StoredDefault() const { return IniFile(settingsPath()).ReadString("SCANDEF", "NAME", "?"); }
  bool SectionStored(std::size_t i) const { return IniFile(settingsPath()).SectionExists("SCANSET" + std::to_string(i)); }

  Zone Fields() const {
    const auto& f = t.ws.frmOCRTest.fields;
    return {f.edSName, f.edTop, f.edLeft, f.edWidth, f.edHeight, f.cbDPI};
  }
  void SetFields(const Zone& z) {
    auto& f = t.ws.frmOCRTest.fields;
    f.edSName = z.name;
    f.edTop = z.top;
    f.edLeft = z.left;
    f.edWidth = z.width;
    f.edHeight = z.height;
    f.cbDPI = z.dpi;
  }
  std::vector<bool> Checks() const {
    std::vector<bool> checks;
    for (std::size_t i = 0; i < t.ws.clbSetList.Count(); ++i) checks.push_back(t.ws.clbSetList.Checked(i));
    return checks;
  }
  void Create() { ZoneSetup(t.ws).FormCreate(); }
  void SelectAndLoad(std::size_t i) {
    t.ws.clbSetList.Select(i);
    ZoneSetup(t.ws).clbSetListClick();
  }

  TestWorkstation t;
  const Zone a{"ALPHA", "10", "20", "30", "40", "200"};
  const Zone b{"BRAVO", "11", "21", "31", "41", "300"};
  const Zone c{"CHARLIE", "12", "22", "32", "42", "200"};
  const Zone d{"DELTA", "13", "23", "33", "43", "300"};
  const Zone e{"ECHO", "14", "24", "34", "44", "200"};
  using Names = std::vector<std::string>;
};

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

  EXPECT_EQ(t.ws.clbSetList.Entries(), Names{"ACTUAL SIZE"});
  EXPECT_EQ(Checks(), std::vector<bool>{true});
  EXPECT_EQ(t.ws.clbSetList.Selection(), 0u);
  EXPECT_EQ(t.ws.cb1.Entries(), Names{"ACTUAL SIZE"});
  EXPECT_EQ(t.ws.cb1.text, "ACTUAL SIZE");
  EXPECT_EQ(t.ws.cb1.Selection(), 0u);
  EXPECT_EQ(Fields(), (Zone{"ACTUAL SIZE", "140", "1730", "500", "150", "300"}));
}

TEST_F(ZoneSetupTest, LoadsZonesInTableOrderAndTheDefaultBecomesCurrent) {
  WriteZones({a, b, c}, "bravo");
  Create();
  EXPECT_EQ(t.ws.clbSetList.Entries(), (Names{"ALPHA", "BRAVO", "CHARLIE"}));
  EXPECT_EQ(t.ws.cb1.Entries(), (Names{"ALPHA", "BRAVO", "CHARLIE"}));
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(t.ws.clbSetList.Selection(), 1u);
  EXPECT_EQ(Fields(), b);
  EXPECT_EQ(t.ws.cb1.text, "BRAVO");
}

TEST_F(ZoneSetupTest, LoadsOnlySectionsWithANameUpToTheTenth) {
  {
    IniFile file(settingsPath());
    WriteZone(file, 0, a);
    file.WriteString("SCANSET1", "TOP", "5");  // no name: not loaded
    WriteZone(file, 9, b);
    WriteZone(file, 10, c);                    // beyond the table
  }
  Create();
  EXPECT_EQ(t.ws.clbSetList.Entries(), (Names{"ALPHA", "BRAVO"}));
}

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

TEST_F(ZoneSetupTest, DefaultNamingNoZoneLeavesTheInitialFields) {
  WriteZones({a, b}, "GONE");
  Create();
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false}));
  EXPECT_EQ(t.ws.clbSetList.Selection(), std::nullopt);
  EXPECT_EQ(t.ws.cb1.text, "GONE");
  EXPECT_EQ(Fields(), (Zone{"ALPHA", "160", "1730", "500", "150", "300"}));
  EXPECT_EQ(CurrentZone(t.ws.frmOCRTest.fields).top, 160);
}

TEST_F(ZoneSetupTest, SelectingFromListOrSelectorLoadsTheZone) {
  WriteZones({a, b, c}, "ALPHA");
  Create();
  SelectAndLoad(2);
  EXPECT_EQ(Fields(), c);
  EXPECT_EQ(t.ws.cb1.text, "CHARLIE");
  EXPECT_EQ(t.ws.cb1.Selection(), 2u);

  t.ws.cb1.text = "bravo";
  ZoneTools(t.ws).cb1Change();
  EXPECT_EQ(t.ws.clbSetList.Selection(), 1u);
  EXPECT_EQ(Fields(), b);

  // A name that is no zone selects nothing and changes nothing.
  t.ws.cb1.text = "NOTHING";
  ZoneTools(t.ws).cb1Change();
  EXPECT_EQ(t.ws.clbSetList.Selection(), std::nullopt);
  EXPECT_EQ(Fields(), b);
}

TEST_F(ZoneSetupTest, TogglingTheSelectedEntryMakesItTheDefault) {
  WriteZones({a, b, c}, "ALPHA");
  Create();
  t.ws.clbSetList.Select(2);
  t.ws.clbSetList.SetChecked(2, true);
  ZoneSetup(t.ws).clbSetListClickCheck();
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(StoredDefault(), "CHARLIE");

  // Also when the toggle has cleared its mark.
  t.ws.clbSetList.Select(1);
  ZoneSetup(t.ws).clbSetListClickCheck();
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(StoredDefault(), "BRAVO");
}

TEST_F(ZoneSetupTest, SavingAnExistingNameInAnyCaseOverwritesThatZone) {
  WriteZones({a, b}, "ALPHA");
  Create();
  SetFields({"bravo", "99", "98", "97", "96", "200"});
  ZoneSetup(t.ws).LMDButton1Click();
  EXPECT_EQ(StoredZone(1), (Zone{"bravo", "99", "98", "97", "96", "200"}));
  EXPECT_EQ(StoredZone(0), a);
  EXPECT_EQ(t.ws.clbSetList.Count(), 2u);
}

TEST_F(ZoneSetupTest, SavingANewNameAppendsItWithoutChangingTheDefault) {
  WriteZones({a}, "ALPHA");
  Create();
  SetFields(b);
  ZoneSetup(t.ws).LMDButton1Click();
  EXPECT_EQ(StoredZone(1), b);
  EXPECT_EQ(StoredDefault(), "ALPHA");
  EXPECT_EQ(t.ws.clbSetList.Entries(), (Names{"ALPHA", "BRAVO"}));
  EXPECT_EQ(t.ws.cb1.Entries(), (Names{"ALPHA", "BRAVO"}));
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
  EXPECT_EQ(t.ws.clbSetList.Selection(), 0u);
}

TEST_F(ZoneSetupTest, SaveRefusesWhatCannotBeStoredOrScanned) {
  struct Case {
    const char* name;
    Zone fields;
    std::string message;
    const char* focus;
  };
  const Case cases[] = {
      {"blank name", {"", "1", "2", "3", "4", "300"}, "Name cannot be blank.", "edSName"},
      {"empty top", {"NEW", "", "2", "3", "4", "300"}, "Top must be a whole number.", "edTop"},
      {"letters in left", {"NEW", "1", "2a", "3", "4", "300"}, "Left must be a whole number.", "edLeft"},
      {"decimal width", {"NEW", "1", "2", "3.5", "4", "300"}, "Width must be a whole number.", "edWidth"},
      {"blank height", {"NEW", "1", "2", "3", " ", "300"}, "Height must be a whole number.", "edHeight"},
      {"resolution text", {"NEW", "1", "2", "3", "4", "high"}, "DPI must be a whole number.", "cbDPI"},
  };
  for (const auto& c : cases) {
    TestWorkstation fresh;
    ZoneSetup(fresh.ws).FormCreate();
    const auto before = fresh.folder.Read("WexaImage.Ini");
    auto& f = fresh.ws.frmOCRTest.fields;
    f.edSName = c.fields.name;
    f.edTop = c.fields.top;
    f.edLeft = c.fields.left;
    f.edWidth = c.fields.width;
    f.edHeight = c.fields.height;
    f.cbDPI = c.fields.dpi;
    ZoneSetup(fresh.ws).LMDButton1Click();
    EXPECT_EQ(fresh.ui.messages, std::vector<std::string>{c.message}) << c.name;
    EXPECT_TRUE(fresh.log.Contains(std::string("FOCUS ") + c.focus)) << c.name;
    EXPECT_EQ(fresh.folder.Read("WexaImage.Ini"), before) << c.name;
    EXPECT_EQ(fresh.ws.clbSetList.Count(), 1u) << c.name;
  }
}

TEST_F(ZoneSetupTest, EleventhZoneIsRefusedButExistingOnesCanStillBeSaved) {
  std::vector<Zone> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({"Z" + std::to_string(i), "1", "2", "3", "4", "300"});
  WriteZones(ten, "Z0");
  Create();
  const auto before = t.folder.Read("WexaImage.Ini");

  SetFields({"ELEVEN", "1", "2", "3", "4", "300"});
  ZoneSetup(t.ws).LMDButton1Click();
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_NE(t.ui.messages[0].find("no more than 10"), std::string::npos);
  EXPECT_EQ(t.folder.Read("WexaImage.Ini"), before);
  EXPECT_EQ(t.ws.clbSetList.Count(), 10u);
  EXPECT_FALSE(SectionStored(10));

  SetFields({"Z9", "5", "6", "7", "8", "200"});
  ZoneSetup(t.ws).LMDButton1Click();
  EXPECT_EQ(StoredZone(9), (Zone{"Z9", "5", "6", "7", "8", "200"}));
}

TEST_F(ZoneSetupTest, DeletingAMiddleZoneMovesLaterZonesDown) {
  WriteZones({a, b, c, d, e}, "ALPHA");
  Create();
  SelectAndLoad(2);
  ZoneSetup(t.ws).Delete1Click();

  EXPECT_EQ(t.ui.questions, std::vector<std::string>{"Are you sure you want to delete CHARLIE?"});
  EXPECT_EQ(StoredZone(0), a);
  EXPECT_EQ(StoredZone(1), b);
  EXPECT_EQ(StoredZone(2), d);
  EXPECT_EQ(StoredZone(3), e);
  EXPECT_FALSE(SectionStored(4));
  EXPECT_EQ(StoredDefault(), "ALPHA");
  EXPECT_EQ(t.ws.clbSetList.Entries(), (Names{"ALPHA", "BRAVO", "DELTA", "ECHO"}));
  EXPECT_EQ(t.ws.cb1.Entries(), (Names{"ALPHA", "BRAVO", "DELTA", "ECHO"}));
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(t.ws.clbSetList.Selection(), 0u);
  EXPECT_EQ(Fields(), a);
}

TEST_F(ZoneSetupTest, DeletingTheDefaultMakesZoneZeroTheDefault) {
  WriteZones({a, b, c}, "BRAVO");
  Create();
  ZoneSetup(t.ws).Delete1Click();  // BRAVO is selected after loading
  EXPECT_EQ(StoredDefault(), "ALPHA");
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
  EXPECT_EQ(StoredZone(1), c);
  EXPECT_EQ(Fields(), a);
}

TEST_F(ZoneSetupTest, DeletingTheLastZoneLeavesAnEmptyTableForTheNextStart) {
  Create();
  ZoneSetup(t.ws).Delete1Click();
  EXPECT_TRUE(t.ws.clbSetList.Empty());
  EXPECT_TRUE(t.ws.cb1.Empty());
  EXPECT_FALSE(SectionStored(0));
  EXPECT_EQ(StoredDefault(), "ACTUAL SIZE");

  TestWorkstation nextStart;
  std::filesystem::copy_file(settingsPath(), nextStart.folder.path() / "WexaImage.Ini");
  ZoneSetup(nextStart.ws).FormCreate();
  EXPECT_TRUE(nextStart.ws.clbSetList.Empty());
  EXPECT_FALSE(IniFile(nextStart.folder.path() / "WexaImage.Ini").SectionExists("SCANSET0"));
  const auto& f = nextStart.ws.frmOCRTest.fields;
  EXPECT_EQ((Zone{f.edSName, f.edTop, f.edLeft, f.edWidth, f.edHeight, f.cbDPI}),
            (Zone{"ACTUAL SIZE", "160", "1730", "500", "150", "300"}));
}

TEST_F(ZoneSetupTest, DeleteNeedsAnExplicitYesAndASelection) {
  WriteZones({a, b}, "ALPHA");
  for (const auto answer : {Answer::No, Answer::Closed}) {
    Create();
    const auto before = t.folder.Read("WexaImage.Ini");
    t.ui.yesNoAnswers = {answer};
    ZoneSetup(t.ws).Delete1Click();
    EXPECT_EQ(t.folder.Read("WexaImage.Ini"), before);
    EXPECT_EQ(t.ws.clbSetList.Count(), 2u);
    t.ws.clbSetList.Clear();
    t.ws.cb1.Clear();
  }

  Create();
  t.ws.clbSetList.Select(std::nullopt);
  t.ui.questions.clear();
  ZoneSetup(t.ws).Delete1Click();
  EXPECT_TRUE(t.ui.questions.empty());
  EXPECT_EQ(t.ws.clbSetList.Count(), 2u);
}

TEST_F(ZoneSetupTest, DeleteNamesAndRemovesTheSelectedZoneEvenWhenTheNameFieldWasEdited) {
  WriteZones({a, b}, "ALPHA");
  Create();
  SelectAndLoad(1);
  t.ws.frmOCRTest.fields.edSName = "ALPHA";
  ZoneSetup(t.ws).Delete1Click();
  EXPECT_EQ(t.ui.questions, std::vector<std::string>{"Are you sure you want to delete BRAVO?"});
  EXPECT_EQ(t.ws.clbSetList.Entries(), Names{"ALPHA"});
  EXPECT_EQ(t.ws.cb1.Entries(), Names{"ALPHA"});
}

TEST_F(ZoneSetupTest, TestScanChecksCourtAndPoolBeforeScanning) {
  struct Case {
    const char* court;
    const char* pool;
    const char* message;
    const char* focus;
  };
  const Case cases[] = {
      {"", "2231-07", "You must enter a County and Pool Code", "edcourt"},
      {"05", "", "You must enter a Pool", "edPool"},
      {"0/", "2231-07", nullptr, "edcourt"},
      {"05", "..\\x", nullptr, "edPool"},
  };
  for (const auto& c : cases) {
    TestWorkstation fresh;
    fresh.ws.frmOCRTest.fields.edcourt = c.court;
    fresh.ws.frmOCRTest.fields.edPool = c.pool;
    bool scanned = false;
    ZoneSetup(fresh.ws).Button1Click([&scanned] { scanned = true; });
    ASSERT_EQ(fresh.ui.messages.size(), 1u) << c.court << " " << c.pool;
    if (c.message) {
      EXPECT_EQ(fresh.ui.messages[0], c.message);
    }
    EXPECT_TRUE(fresh.log.Contains(std::string("FOCUS ") + c.focus)) << c.court << " " << c.pool;
    EXPECT_FALSE(scanned);
    EXPECT_EQ(fresh.ws.state.lbCourt, "");
    EXPECT_EQ(fresh.ws.state.lbPool, "");
  }
}

TEST_F(ZoneSetupTest, TestScanRunsTheScanAndShowsTheZoneClip) {
  auto& f = t.ws.frmOCRTest.fields;
  f.edcourt = "05";
  f.edPool = "2231-07";
  t.ui.okCancelAnswers = {Answer::Ok};
  ZoneSetup(t.ws).Button1Click([this] {
    t.log.Add("SCAN");
    t.ws.state.recognitionFailed = true;
  });
  EXPECT_EQ(t.ws.state.lbCourt, "05");
  EXPECT_EQ(t.ws.state.lbPool, "2231-07");
  const std::vector<std::string> expected = {"OKCANCEL Place one page in scanner click ok to test.", "SCAN",
                                             "lumoClipView.ViewClipboard", "lumoClipView.ViewRefresh",
                                             "FRONT ZoneDialog"};
  EXPECT_EQ(t.log.calls, expected);
}

TEST_F(ZoneSetupTest, TestScanCancelledOrClosedScansNothing) {
  for (const auto answer : {Answer::Cancel, Answer::Closed}) {
    t.ws.frmOCRTest.fields.edcourt = "05";
    t.ws.frmOCRTest.fields.edPool = "2231-07";
    t.ui.okCancelAnswers = {answer};
    bool scanned = false;
    ZoneSetup(t.ws).Button1Click([&scanned] { scanned = true; });
    EXPECT_FALSE(scanned);
    EXPECT_EQ(t.ws.state.lbCourt, "05");  // copied before the question
  }
  EXPECT_FALSE(t.log.Contains("lumoClipView.ViewClipboard"));
}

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
      t.ws.frmOCRTest.fields.cbNoOCR = before;
      ZoneSetup(t.ws).FormKeyDown(c.key, c.modifiers);
      EXPECT_EQ(t.ws.frmOCRTest.fields.cbNoOCR, c.toggles ? !before : before);
    }
  }
  ZoneSetup(t.ws).FormShow();
  EXPECT_TRUE(t.ws.frmOCRTest.fields.cbNoOCR);
  ZoneSetup(t.ws).FormClose();
  EXPECT_FALSE(t.ws.frmOCRTest.fields.cbNoOCR);
}

TEST_F(ZoneSetupTest, ZonePreviewCopiesTheCurrentZoneToTheClipView) {
  SetFields({"X", "160", "1730", "500", "150", "300"});
  ZoneTools(t.ws).SpeedButton3Click();
  const std::vector<std::string> expected = {"Imaging1.CopyZoneToClipboard 1730 160 500 150",
                                             "lumoClipView.ViewClipboard", "lumoClipView.ViewRefresh"};
  EXPECT_EQ(t.log.calls, expected);

  t.ws.frmOCRTest.fields.edWidth = "";
  EXPECT_THROW(ZoneTools(t.ws).SpeedButton3Click(), ZoneFieldError);
}

TEST_F(ZoneSetupTest, MenuAndDialogSwitches) {
  t.ws.state.lbCourt = "05";
  t.ws.state.lbPool = "2231-07";
  ZoneTools(t.ws).OCRTest1Click();
  EXPECT_EQ(t.ws.frmOCRTest.fields.edcourt, "05");
  EXPECT_EQ(t.ws.frmOCRTest.fields.edPool, "2231-07");

  ZoneTools(t.ws).ShowScannerInterface1Click();
  EXPECT_TRUE(t.ws.state.showScannerInterface);
  ZoneTools(t.ws).ShowScannerInterface1Click();
  EXPECT_FALSE(t.ws.state.showScannerInterface);

  t.ws.frmOCRTest.fields.CheckBox1 = true;
  ZoneSetup(t.ws).CheckBox1Click();
  EXPECT_TRUE(t.ws.state.showScannerInterface);

  ZoneSetup(t.ws).Button2Click();
  ZoneTools(t.ws).SelectScanner1Click();
  EXPECT_EQ(t.log.StartingWith("Scan.ChooseScanner"), (std::vector<std::string>(2, "Scan.ChooseScanner 0")));
}

}  // namespace
}  // namespace wexa
