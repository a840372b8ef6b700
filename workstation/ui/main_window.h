#pragma once
// The main window `MainWindow` ("Wexa Image"): banner, toolbar `toolbar`, the page list `pageList`, the
// viewer `pageViewer` and the status panel. Every event goes to the core handler of the same name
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

class PageViewer;
class ZoneSetupDialog;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  // pageViewer is adopted as the client area; service names the execute channel for the clipboard link.
  MainWindow(WindowContext& context, PageViewer* pageViewer, QString service);
  ~MainWindow() override;

  // The zone dialog, created after this window ("OCR Setup" shows it).
  void SetZoneDialog(ZoneSetupDialog* dialog) { zoneDialog_ = dialog; }

  // Shows the core's models: captions, the page list, the zone selector, switches and timers.
  void Refresh();
  // Closes through OnClose once the action that asked for it has ended.
  void RequestClose();
  // The upload stored its n-th file.
  void UploadStored(int stored);
  // An FTP step runs on its worker with bytesSent of bytesTotal of a store under way (0 of 0
  // outside a store): the window handles its messages and the upload's progress moves. True when
  // the operator has cancelled the upload; the step is then abandoned at once.
  bool FtpWaiting(std::uint64_t bytesSent, std::uint64_t bytesTotal);

  // The window's instance lock, taken when the window is first shown (null before).
  const InstanceLock* instanceLock() const { return instanceLock_.get(); }

  QWidget* banner;
  QWidget* toolbar;
  QComboBox* zoneSelector;
  QToolButton* scanButton;
  QToolButton* sendButton;
  QToolButton* toolsButton;
  QToolButton* numberedScanButton;
  QToolButton* backupButton;
  QToolButton* zonePreviewButton;
  // Never shown: kept for the maintainers' muscle memory and as handles for scripts.
  QPushButton* hiddenScanButton;
  QPushButton* hiddenViewButton;
  QPushButton* hiddenSendButton;
  QPushButton* hiddenToolsButton;
  QPushButton* loadButton;
  QPushButton* testFtpButton;
  QListWidget* pageList;
  QMenu* contextMenu;
  QAction* assignNumberAction;
  QAction* deleteAction;
  QMenu* toolsMenu;
  QAction* selectScannerAction;
  QAction* zoneSetupAction;
  QAction* scannerInterfaceAction;
  PageViewer* pageViewer;
  QLabel* statusLabel;
  QLabel* courtCaption;
  QLabel* poolCaption;
  QLabel* pageCaption;
  QProgressBar* uploadProgress;
  QPushButton* cancelUploadButton;  // "Cancel", beside the progress while an upload runs
  QTimer* closeTimer;
  QTimer* handoffTimer;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Widens the forms list so that every listed name, and the longest name a page can get, shows whole.
  void FitFormsListToNames();
  QWidget* BuildToolbar();
  QWidget* BuildStatusPanel();
  void ConnectHandlers();
  void OnShow();
  void ShowToolsMenu();
  void OpenZoneSetup();
  void Send();
  void LoadPage();
  void FirstHandoff();
  void PutExecuteLinkOnClipboard();
  void ShowUploadProgress(double filesDone);

  WindowContext& ctx_;
  QString service_;
  ZoneSetupDialog* zoneDialog_ = nullptr;
  std::unique_ptr<InstanceLock> instanceLock_;
  bool shown_ = false;
  bool refreshing_ = false;
  bool uploading_ = false;
  bool uploadCancelled_ = false;
  int storedFiles_ = 0;
};

}  // namespace wexa::ui
