#pragma once
// "OCR Zone Setup" (`ZoneSetupDialog`): the table of named recognition zones, the current zone's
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

class PageViewer;

class ZoneSetupDialog : public QDialog {
  Q_OBJECT
 public:
  // clipViewer is adopted as the bottom strip; scanForms is the main window's scan operation.
  ZoneSetupDialog(WindowContext& context, PageViewer* clipViewer, std::function<void()> scanForms,
              QWidget* parent);

  // `Initialise`: loads the zone table (which fills the main window's zone selector).
  void Initialise();
  // Shows the fields, the zone list and the switches as the core holds them.
  void Refresh();

  QListWidget* zoneList;
  QMenu* contextMenu;
  QAction* deleteAction;
  QLineEdit* zoneName;
  QLineEdit* zoneTop;
  QLineEdit* zoneLeft;
  QLineEdit* zoneWidth;
  QLineEdit* zoneHeight;
  QComboBox* resolution;
  QLineEdit* testCourt;
  QLineEdit* testPool;
  QPushButton* testScanButton;
  QPushButton* saveButton;
  QPushButton* selectScannerButton;
  QCheckBox* showScannerUi;
  QCheckBox* skipRecognition;
  QLabel* f12Hint;
  QCheckBox* readIdentifierSymbol;  // "Read identifier symbol", stored with the zone
  QLabel* symbolSearchResult;       // what the last symbol search on a first page found
  PageViewer* clipViewer;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* AddField(const char* name, std::string ZoneDialogFields::*field, int maxLength, bool digitsOnly,
                      bool upperCase);
  void ZoneItemChanged(QListWidgetItem* item);
  void ZoneRowChanged(int row);

  WindowContext& ctx_;
  std::function<void()> scanForms_;
  bool refreshing_ = false;
};

}  // namespace wexa::ui
