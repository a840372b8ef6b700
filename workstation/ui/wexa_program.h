#pragma once
// The program `WexaImage` put together: the adapters behind the core's seams, the workstation,
// the four windows, the execute channel and the image clipboard's mirror on the desktop clipboard.
//
// Start-up order: the application title "WexaImage"; the main window `MainWindow`; the zone dialog
// `ZoneSetupDialog` (its creation loads the zone table into the main window's selector, so the main
// window comes first); the number dialogs `AssignNumberDialog` and `EnterNumberDialog`; the main window shows.
// The dialogs live as long as the program.

#include <QPointer>
#include <QString>

#include <filesystem>
#include <memory>

#include "adapters/daily_log_file.h"
#include "adapters/image_clipboard.h"
#include "adapters/page_imaging_control.h"
#include "adapters/scanned_page_tray.h"
#include "adapters/sodium_secret_box.h"
#include "core/logged_operator_ui.h"
#include "core/workstation.h"
#include "page_viewer.h"
#include "qt_operator_ui.h"
#include "window_context.h"

namespace wexa::ui {

class ExecuteServer;
class MainWindow;
class ZoneSetupDialog;
class AssignNumberDialog;
class EnterNumberDialog;
class CountingFtpClient;

struct ProgramOptions {
  std::filesystem::path programFile;  // its name is the execute service
  Timings timings;
  std::filesystem::path programFolder = {};  // empty: the program file's folder (see program_folder.h)
};

class WexaProgram {
 public:
  explicit WexaProgram(const ProgramOptions& options);
  ~WexaProgram();
  WexaProgram(const WexaProgram&) = delete;
  WexaProgram& operator=(const WexaProgram&) = delete;

  // Creates the windows in order, starts the execute channel and shows the main window.
  void Start();

  Workstation& workstation() { return *ws_; }
  MainWindow& mainWindow() { return *main_; }
  ZoneSetupDialog& zoneDialog() { return *zoneDialog_; }
  AssignNumberDialog& assignNumberDialog() { return *assignNumberDialog_; }
  EnterNumberDialog& enterNumberDialog() { return *enterNumberDialog_; }
  const QString& service() const { return service_; }
  // Null when the channel could not be opened (the operator was told why).
  ExecuteServer* executeServer() { return server_.get(); }
  bool busy() const { return context_->guard.busy(); }

 private:
  void RefreshWindows();
  void ExecuteHandoff();
  void ReportExecuteError(const QString& text);

  std::filesystem::path programFolder_;
  QString service_;
  Timings timings_;
  adapters::ScannedPageTray tray_;
  adapters::ImageClipboard clipboard_;
  std::unique_ptr<ScanningControl> scanner_;
  adapters::PageImagingControl imaging_;
  std::unique_ptr<CountingFtpClient> ftp_;
  QtOperatorUi operator_;
  std::unique_ptr<adapters::DailyLogFile> log_;
  std::unique_ptr<LoggedOperatorUi> loggedOperator_;
  std::unique_ptr<adapters::SodiumSecretBox> secrets_;
  QString deviceProblem_;
  QPointer<PageViewer> pageViewer_;          // owned by the main window once it exists
  QPointer<PageViewer> clipViewer_;  // owned by the zone dialog once it exists
  std::unique_ptr<Workstation> ws_;
  std::unique_ptr<WindowContext> context_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<ZoneSetupDialog> zoneDialog_;
  std::unique_ptr<AssignNumberDialog> assignNumberDialog_;
  std::unique_ptr<EnterNumberDialog> enterNumberDialog_;
  std::unique_ptr<ExecuteServer> server_;
  bool executeRefusedBusy_ = false;
};

}  // namespace wexa::ui
