#pragma once
// The main window `TWIMain` ("Wexa Image"): banner, toolbar `Panel5`, the page list `FBox`, the
// viewer `PDFV` and the status panel. Every event goes to the core handler of the same name
// through the window context; the window then shows the core's models again.

#include <QWidget>

#include <memory>

#include "instance_lock.h"
#include "window_context.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QTimer;
class QToolButton;
class QPushButton;

namespace wexa::ui {

class LumoViewer;
class TfrmOCRTest;

class TWIMain : public QWidget {
  Q_OBJECT
 public:
  // PDFV is adopted as the client area; service names the execute channel for the clipboard link.
  TWIMain(WindowContext& context, LumoViewer* PDFV, QString service);
  ~TWIMain() override;

  // The zone dialog, created after this window ("OCR Setup" shows it).
  void setZoneDialog(TfrmOCRTest* dialog) { zoneDialog_ = dialog; }

  // Shows the core's models: captions, the page list, the zone selector, switches and timers.
  void Refresh();
  // Closes through FormClose once the action that asked for it has ended.
  void RequestClose();
  // The upload stored its n-th file.
  void UploadStored(int stored);
  // An FTP step runs on its worker with bytesSent of bytesTotal of a store under way (0 of 0
  // outside a store): the window handles its messages and the upload's progress moves. True when
  // the operator has cancelled the upload; the step is then abandoned at once.
  bool FtpWaiting(std::uint64_t bytesSent, std::uint64_t bytesTotal);

  // The window's instance lock, taken when the window is first shown (null before).
  const InstanceLock* instanceLock() const { return instanceLock_.get(); }

  QWidget* Banner;
  QWidget* Panel5;
  QComboBox* cb1;
  QToolButton* btnScan;
  QToolButton* LMDSpeedButton1;
  QToolButton* LMDSpeedButton2;
  QToolButton* LMDSpeedButton3;
  QToolButton* LMDSpeedButton4;
  QToolButton* SpeedButton3;
  // Never shown: kept for the maintainers' muscle memory and as handles for scripts.
  QPushButton* sbScan;
  QPushButton* sbView;
  QPushButton* SbSend;
  QPushButton* btnTools;
  QPushButton* Button1;
  QPushButton* SpeedButton2;
  QListWidget* FBox;
  QMenu* PopupMenu1;
  QAction* Edit1;
  QAction* Delete1;
  QMenu* ToolsPopup;
  QAction* SelectScanner1;
  QAction* OCRTest1;
  QAction* ShowScannerInterface1;
  LumoViewer* PDFV;
  QLabel* lblStat;
  QLabel* lbCourt;
  QLabel* lbPool;
  QLabel* lbPage;
  QProgressBar* pbUpload;
  QPushButton* btnCancelUpload;  // "Cancel", beside the progress while an upload runs
  QTimer* Timer2;
  QTimer* Timer3;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Widens the forms list so that every listed name, and the longest name a page can get, shows whole.
  void FitFormsListToNames();
  QWidget* buildToolbar();
  QWidget* buildStatusPanel();
  void connectHandlers();
  void FormShow();
  void btnToolsClick();
  void OCRTest1Click();
  void SbSendClick();
  void Button1Click();
  void Timer3Timer();
  void PutExecuteLinkOnClipboard();
  void ShowUploadProgress(double filesDone);

  WindowContext& ctx_;
  QString service_;
  TfrmOCRTest* zoneDialog_ = nullptr;
  std::unique_ptr<InstanceLock> instanceLock_;
  bool shown_ = false;
  bool refreshing_ = false;
  bool uploading_ = false;
  bool uploadCancelled_ = false;
  int storedFiles_ = 0;
};

}  // namespace wexa::ui
