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

#include "WIUnit1.h"
#include "core/ini_file.h"
#include "ocretupUnit1.h"
#include "program_under_test.h"

namespace wexa::testing {
namespace {

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

void TypeInto(QLineEdit* field, const QString& keys) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, keys);
}

TEST(ZoneDialog, FirstRunSaveDeleteAndDontOcr) {
  ProgramUnderTest run;
  std::filesystem::remove(run.folder.path() / "WexaImage.Ini");
  run.WriteCallFile(run.CallLine());
  // Without the installation's settings the FTP client goes to port 21, where nobody answers.
  run.operatorScript.expect("default error report", [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || box->objectName() != "DefaultErrorReport") return false;
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  run.Start();
  ASSERT_TRUE(run.WaitForHandoff());
  auto& main = run.program->WIMain();
  auto& dialog = run.program->frmOCRTest();
  const auto settingsPath = run.folder.path() / "WexaImage.Ini";

  {
    const IniFile settings(settingsPath);
    EXPECT_EQ(settings.ReadString("SCANSET0", "NAME", ""), "ACTUAL SIZE");
    EXPECT_EQ(settings.ReadString("SCANSET0", "TOP", ""), "140");
    EXPECT_FALSE(settings.ValueExists("SCANSET0", "DPI"));
    EXPECT_EQ(settings.ReadString("SCANDEF", "NAME", ""), "ACTUAL SIZE");
  }
  EXPECT_EQ(main.cb1->currentText(), "ACTUAL SIZE");

  bool checkedInside = false;
  run.operatorScript.expect("zone dialog", [&](QWidget* modal) {
    if (modal != &dialog) return false;
    checkedInside = true;
    EXPECT_TRUE(dialog.cbNoOCR->isChecked()) << "set whenever the dialog shows";
    EXPECT_EQ(dialog.edTop->text(), "140");
    EXPECT_EQ(dialog.edLeft->text(), "1730");
    EXPECT_EQ(dialog.edWidth->text(), "500");
    EXPECT_EQ(dialog.edHeight->text(), "150");
    EXPECT_EQ(dialog.cbDPI->currentText(), "300");
    EXPECT_EQ(dialog.edcourt->text(), "05") << "OCR Setup copies the court and pool captions";
    EXPECT_EQ(dialog.clbSetList->item(0)->checkState(), Qt::Checked);

    // Only Shift+F12 toggles "Don't OCR", whichever control has the focus.
    const struct {
      Qt::KeyboardModifiers modifiers;
      bool expected;
    } keys[] = {{Qt::ShiftModifier, false},
                {Qt::NoModifier, false},
                {Qt::ShiftModifier | Qt::ControlModifier, false},
                {Qt::ShiftModifier | Qt::AltModifier, false},
                {Qt::ShiftModifier, true}};
    dialog.edTop->setFocus();
    for (const auto& key : keys) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12, key.modifiers);
      EXPECT_EQ(dialog.cbNoOCR->isChecked(), key.expected) << key.modifiers.toInt();
    }

    // Names become upper case as typed; rectangle fields take at most four digits.
    TypeInto(dialog.edSName, "back side");
    EXPECT_EQ(dialog.edSName->text(), "BACK SIDE");
    TypeInto(dialog.edTop, "12a345");
    EXPECT_EQ(dialog.edTop->text(), "1234");
    QTest::mouseClick(dialog.LMDButton1, Qt::LeftButton);
    {
      const IniFile settings(settingsPath);
      EXPECT_EQ(settings.ReadString("SCANSET1", "NAME", ""), "BACK SIDE");
      EXPECT_EQ(settings.ReadString("SCANSET1", "TOP", ""), "1234");
      EXPECT_EQ(settings.ReadString("SCANSET1", "DPI", ""), "300");
    }
    EXPECT_EQ(Items(main.cb1), QStringList({"ACTUAL SIZE", "BACK SIDE"}));

    // Deleting the default zone moves the later one down and makes it the default.
    QTest::mouseClick(dialog.clbSetList->viewport(), Qt::LeftButton, {},
                      dialog.clbSetList->visualItemRect(dialog.clbSetList->item(0)).center());
    EXPECT_EQ(dialog.edSName->text(), "ACTUAL SIZE");
    run.operatorScript.answerBox("Are you sure you want to delete ACTUAL SIZE?", QMessageBox::Yes);
    const QPoint at = dialog.clbSetList->visualItemRect(dialog.clbSetList->item(0)).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, dialog.clbSetList->viewport()->mapToGlobal(at));
    QApplication::sendEvent(dialog.clbSetList->viewport(), &menuEvent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.PopupMenu1->isVisible(); }, 2000));
    QTest::mouseClick(dialog.PopupMenu1, Qt::LeftButton, {}, dialog.PopupMenu1->actionGeometry(dialog.Delete1).center());
    EXPECT_EQ(dialog.clbSetList->count(), 1);
    EXPECT_EQ(dialog.clbSetList->item(0)->text(), "BACK SIDE");
    EXPECT_EQ(dialog.clbSetList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.edTop->text(), "1234");
    {
      const IniFile settings(settingsPath);
      EXPECT_EQ(settings.ReadString("SCANSET0", "NAME", ""), "BACK SIDE");
      EXPECT_FALSE(settings.SectionExists("SCANSET1"));
      EXPECT_EQ(settings.ReadString("SCANDEF", "NAME", ""), "BACK SIDE");
    }
    EXPECT_EQ(Items(main.cb1), QStringList({"BACK SIDE"}));
    dialog.reject();
    return true;
  });
  main.OCRTest1->trigger();

  EXPECT_TRUE(checkedInside);
  EXPECT_EQ(run.operatorScript.pending(), 0u);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.cbNoOCR->isChecked()) << "cleared whenever the dialog closes";
  EXPECT_FALSE(run.program->workstation().frmOCRTest.fields.cbNoOCR);
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

}  // namespace
}  // namespace wexa::testing
