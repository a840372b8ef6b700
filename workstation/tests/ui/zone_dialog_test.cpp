// The OCR zone dialog on the real windows: the first run's zone table, typing limits, "Don't OCR"
// and Shift+F12, saving and deleting zones, and the main window's zone selector following.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "core/ini_file.h"
#include "main_window.h"
#include "program_under_test.h"
#include "zone_setup_dialog.h"

namespace wexa::testing {
namespace {

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Select-all and Delete clear the field. keyClicks then types one key at a time, so the field's
// filtering and upper-casing apply as they would for an operator.
void TypeInto(QLineEdit* field, const QString& keys) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, keys);
}

// With the settings file removed, the first run writes a default table holding one zone, ACTUAL
// SIZE, at TOP 140 with no DPI key, and SCANDEF names it.
TEST(ZoneDialog, FirstRunSaveDeleteAndDontOcr) {
  ProgramUnderTest run;
  std::filesystem::remove(run.folder.path() / "WexaImage.Ini");
  run.WriteCallFile(run.CallLine());
  // Without the installation's settings the FTP client goes to port 21, where nobody answers.
  run.operatorScript.Expect("default error report", [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || box->objectName() != "DefaultErrorReport") return false;
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  // The handler is registered before Start because the hand-off fails while WaitForHandoff runs.
  run.Start();
  ASSERT_TRUE(run.WaitForHandoff());
  auto& main = run.program->mainWindow();
  auto& dialog = run.program->zoneDialog();
  const auto settingsPath = run.folder.path() / "WexaImage.Ini";

  {
    const IniFile settings(settingsPath);
    EXPECT_EQ(settings.ReadString("SCANSET0", "NAME", ""), "ACTUAL SIZE");
    EXPECT_EQ(settings.ReadString("SCANSET0", "TOP", ""), "140");
    EXPECT_FALSE(settings.ValueExists("SCANSET0", "DPI"));
    EXPECT_EQ(settings.ReadString("SCANDEF", "NAME", ""), "ACTUAL SIZE");
  }
  EXPECT_EQ(main.zoneSelector->currentText(), "ACTUAL SIZE");

  // Set only inside the handler, so it proves the modal dialog was reached while the trigger below
  // was still blocked in it.
  bool checkedInside = false;
  run.operatorScript.Expect("zone dialog", [&](QWidget* modal) {
    if (modal != &dialog) return false;
    checkedInside = true;
    EXPECT_TRUE(dialog.skipRecognition->isChecked()) << "set whenever the dialog shows";
    EXPECT_EQ(dialog.zoneTop->text(), "140");
    EXPECT_EQ(dialog.zoneLeft->text(), "1730");
    EXPECT_EQ(dialog.zoneWidth->text(), "500");
    EXPECT_EQ(dialog.zoneHeight->text(), "150");
    EXPECT_EQ(dialog.resolution->currentText(), "300");
    // "05" comes from the call line's path /05/2231-07.
    EXPECT_EQ(dialog.testCourt->text(), "05") << "OCR Setup copies the court and pool captions";
    EXPECT_EQ(dialog.zoneList->item(0)->checkState(), Qt::Checked);

    // Only Shift+F12 toggles "Don't OCR", whichever control has the focus.
    const struct {
      Qt::KeyboardModifiers modifiers;
      bool expected;
    } keys[] = {{Qt::ShiftModifier, false},
                {Qt::NoModifier, false},
                {Qt::ShiftModifier | Qt::ControlModifier, false},
                {Qt::ShiftModifier | Qt::AltModifier, false},
                {Qt::ShiftModifier, true}};
    dialog.zoneTop->setFocus();
    for (const auto& key : keys) {
      // Keys go to whatever widget has focus, not to the checkbox.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12, key.modifiers);
      EXPECT_EQ(dialog.skipRecognition->isChecked(), key.expected) << key.modifiers.toInt();
    }

    // Names become upper case as typed; rectangle fields take at most four digits.
    TypeInto(dialog.zoneName, "back side");
    EXPECT_EQ(dialog.zoneName->text(), "BACK SIDE");
    // The letter is refused and the fifth digit is dropped: "12a345" becomes "1234".
    TypeInto(dialog.zoneTop, "12a345");
    EXPECT_EQ(dialog.zoneTop->text(), "1234");
    // Saving the new name adds SCANSET1, with DPI 300 taken from the resolution selector, and the
    // main window's selector follows.
    QTest::mouseClick(dialog.saveButton, Qt::LeftButton);
    {
      const IniFile settings(settingsPath);
      EXPECT_EQ(settings.ReadString("SCANSET1", "NAME", ""), "BACK SIDE");
      EXPECT_EQ(settings.ReadString("SCANSET1", "TOP", ""), "1234");
      EXPECT_EQ(settings.ReadString("SCANSET1", "DPI", ""), "300");
    }
    EXPECT_EQ(Items(main.zoneSelector), QStringList({"ACTUAL SIZE", "BACK SIDE"}));

    // Deleting the default zone moves the later one down and makes it the default.
    QTest::mouseClick(dialog.zoneList->viewport(), Qt::LeftButton, {},
                      dialog.zoneList->visualItemRect(dialog.zoneList->item(0)).center());
    EXPECT_EQ(dialog.zoneName->text(), "ACTUAL SIZE");
    run.operatorScript.AnswerBox("Are you sure you want to delete ACTUAL SIZE?", QMessageBox::Yes);
    // The menu opens from a context-menu event on the viewport, sent at the item's centre. The Yes
    // answer was registered above for the confirmation box.
    const QPoint at = dialog.zoneList->visualItemRect(dialog.zoneList->item(0)).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, dialog.zoneList->viewport()->mapToGlobal(at));
    QApplication::sendEvent(dialog.zoneList->viewport(), &menuEvent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.contextMenu->isVisible(); }, 2000));
    // Deleting the default zone renumbers BACK SIDE to SCANSET0, removes SCANSET1, renames SCANDEF
    // and moves the check mark.
    QTest::mouseClick(dialog.contextMenu, Qt::LeftButton, {}, dialog.contextMenu->actionGeometry(dialog.deleteAction).center());
    EXPECT_EQ(dialog.zoneList->count(), 1);
    EXPECT_EQ(dialog.zoneList->item(0)->text(), "BACK SIDE");
    EXPECT_EQ(dialog.zoneList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.zoneTop->text(), "1234");
    {
      const IniFile settings(settingsPath);
      EXPECT_EQ(settings.ReadString("SCANSET0", "NAME", ""), "BACK SIDE");
      EXPECT_FALSE(settings.SectionExists("SCANSET1"));
      EXPECT_EQ(settings.ReadString("SCANDEF", "NAME", ""), "BACK SIDE");
    }
    EXPECT_EQ(Items(main.zoneSelector), QStringList({"BACK SIDE"}));
    // Rejecting closes the modal, and true marks this handler as used.
    dialog.reject();
    return true;
  });
  // The trigger blocks in the dialog until the handler rejects it.
  main.zoneSetupAction->trigger();

  EXPECT_TRUE(checkedInside);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.skipRecognition->isChecked()) << "cleared whenever the dialog closes";
  // The workstation's own field is cleared along with the checkbox.
  EXPECT_FALSE(run.program->workstation().zoneDialog.fields.skipRecognition);
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

}  // namespace
}  // namespace wexa::testing
