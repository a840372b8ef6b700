// Identifier symbols through the real windows: the zone dialog's "Read identifier symbol" stored
// with Save Settings, a scan from the toolbar naming a smudged form by its symbol, the forms list's
// mark, and the dialog showing what the symbol search found.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "adapters/tiff_page_writer.h"
#include "core/ini_file.h"
#include "form_page_drawing.h"
#include "identifier_symbol_drawing.h"
#include "main_window.h"
#include "program_under_test.h"
#include "zone_setup_dialog.h"

namespace wexa::testing {
namespace {

TEST(IdentifierSymbolWindows, SwitchedOnInTheZoneDialogNamesASmudgedFormByItsSymbol) {
  ProgramUnderTest run;
  run.WriteCallFile(run.CallLine());
  run.Start();
  ASSERT_TRUE(run.WaitForHandoff());
  auto& main = run.program->mainWindow();
  auto& dialog = run.program->zoneDialog();
  const auto settingsPath = run.folder.path() / "WexaImage.Ini";
  EXPECT_FALSE(dialog.readIdentifierSymbol->isChecked());
  EXPECT_FALSE(IniFile(settingsPath).ValueExists("SCANSET0", "DATAMATRIX"));

  run.operatorScript.Expect("zone dialog", [&](QWidget* modal) {
    if (modal != &dialog) return false;
    QTest::mouseClick(dialog.readIdentifierSymbol, Qt::LeftButton, {},
                      QPoint(4, dialog.readIdentifierSymbol->height() / 2));
    QTest::mouseClick(dialog.saveButton, Qt::LeftButton);
    dialog.reject();
    return true;
  });
  main.zoneSetupAction->trigger();
  EXPECT_EQ(IniFile(settingsPath).ReadString("SCANSET0", "DATAMATRIX", ""), "1");

  // A form with a smudged zone and an intact symbol, then one without either.
  int sheet = 0;
  for (const auto& page : {DrawFormPageWithSymbol("", "05 2231-07 4321 1"), DrawFormPage(""), DrawFormPage(""),
                           DrawFormPage("")}) {
    adapters::WriteTiffPage(page, run.folder.path() / "feeder" / ("sheet" + std::to_string(100 + sheet++) + ".tif"));
  }
  QTest::mouseClick(main.scanButton, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.pageList->count() == 4; }, 60000));
  EXPECT_EQ(run.Listed(), (QStringList{"05 2231-07 4321 1", "05 2231-07 4321 2", "05 2231-07 ERR0001 1",
                                       "05 2231-07 ERR0001 2"}));
  EXPECT_TRUE(main.pageList->item(0)->data(Qt::UserRole).toBool());
  EXPECT_FALSE(main.pageList->item(0)->icon().isNull());
  EXPECT_EQ(main.pageList->item(0)->toolTip(), "Named by its identifier symbol");
  for (int i = 1; i < 4; ++i) {
    EXPECT_FALSE(main.pageList->item(i)->data(Qt::UserRole).toBool()) << i;
    EXPECT_TRUE(main.pageList->item(i)->toolTip().isEmpty()) << i;
  }
  // The last first page had no symbol; the dialog says so.
  EXPECT_EQ(dialog.symbolSearchResult->text(), "Symbol: none found");
}

}  // namespace
}  // namespace wexa::testing
