#pragma once
// "OCR Zone Setup" (`TfrmOCRTest`): the table of named recognition zones, the current zone's
// fields, the test scan and "Don't OCR". Created once after the main window and hidden between
// uses; its fields are the program's current zone whether it is shown or not, so they mirror the
// core's zone dialog state at all times.

#include <QDialog>

#include <functional>

#include "window_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace wexa::ui {

class LumoViewer;

class TfrmOCRTest : public QDialog {
  Q_OBJECT
 public:
  // lumoClipView is adopted as the bottom strip; scanForms is the main window's scan operation.
  TfrmOCRTest(WindowContext& context, LumoViewer* lumoClipView, std::function<void()> scanForms,
              QWidget* parent);

  // `FormCreate`: loads the zone table (which fills the main window's zone selector).
  void FormCreate();
  // Shows the fields, the zone list and the switches as the core holds them.
  void Refresh();

  QListWidget* clbSetList;
  QMenu* PopupMenu1;
  QAction* Delete1;
  QLineEdit* edSName;
  QLineEdit* edTop;
  QLineEdit* edLeft;
  QLineEdit* edWidth;
  QLineEdit* edHeight;
  QComboBox* cbDPI;
  QLineEdit* edcourt;
  QLineEdit* edPool;
  QPushButton* Button1;
  QPushButton* LMDButton1;
  QPushButton* Button2;
  QCheckBox* CheckBox1;
  QCheckBox* cbNoOCR;
  QLabel* lbF12;
  QCheckBox* readIdentifierSymbol;  // "Read identifier symbol", stored with the zone
  QLabel* symbolSearchResult;       // what the last symbol search on a first page found
  LumoViewer* lumoClipView;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* addField(const char* name, std::string ZoneDialogFields::*field, int maxLength, bool digitsOnly,
                      bool upperCase);
  void clbSetListItemChanged(QListWidgetItem* item);
  void clbSetListRowChanged(int row);

  WindowContext& ctx_;
  std::function<void()> scanForms_;
  bool refreshing_ = false;
};

}  // namespace wexa::ui
