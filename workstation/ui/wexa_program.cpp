#include "wexa_program.h"

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>

#include "adapters/curl_ftp_client.h"
#include "adapters/folder_feeder.h"
#include "adapters/sane_scanner.h"
#include "adapters/worker_ftp_client.h"
#include "assign_number_dialog.h"
#include "core/caller_handoff.h"
#include "core/main_window_flow.h"
#include "core/scan_flow.h"
#include "core/secret_store.h"
#include "default_error_report.h"
#include "device_settings.h"
#include "enter_number_dialog.h"
#include "execute_channel.h"
#include "execute_server.h"
#include "main_window.h"
#include "page_picture.h"
#include "page_viewer.h"
#include "upload_progress.h"
#include "zone_setup_dialog.h"

namespace wexa::ui {

namespace {

// `waiting` runs while a scanner reads a page: the window goes on while the device works.
std::unique_ptr<ScanningControl> MakeScanner(const DeviceSettings& settings, adapters::ScannedPageTray& tray,
                                             std::function<void()> waiting) {
  if (settings.feederFolder) return std::make_unique<adapters::FolderFeeder>(*settings.feederFolder, tray);
  auto picker = [](const std::vector<adapters::ScannerDevice>& devices) -> std::optional<std::string> {
    QStringList names;
    for (const auto& device : devices)
      names << QString::fromStdString(device.name + "  (" + device.description + ")");
    if (names.isEmpty()) throw std::runtime_error("No scanner is connected.");
    bool chosen = false;
    const QString name = QInputDialog::getItem(QApplication::activeWindow(), QStringLiteral("Select Scanner"),
                                               QStringLiteral("Scanner"), names, 0, false, &chosen);
    if (!chosen) return std::nullopt;
    return devices.at(static_cast<std::size_t>(names.indexOf(name))).name;
  };
  auto scanner = std::make_unique<adapters::SaneScanner>(tray, settings.saneDevice, picker);
  scanner->SetWaitHook(std::move(waiting));
  scanner->SetLimits({.stall = settings.scannerStallTimeout});
  return scanner;
}

// Settings that cannot be read leave the defaults in place; the operator is told at start-up.
DeviceSettings ReadDeviceSettingsOrDefaults(const std::filesystem::path& programFolder, QString& problem) {
  try {
    return ReadDeviceSettings(programFolder);
  } catch (const std::exception& error) {
    problem = QString::fromStdString(error.what());
    return {};
  }
}

}  // namespace

WexaProgram::WexaProgram(const ProgramOptions& options)
    : programFolder_(options.programFolder.empty() ? options.programFile.parent_path() : options.programFolder),
      service_(ServiceNameForProgram(QString::fromStdString(options.programFile.string()))),
      timings_(options.timings),
      imaging_(tray_, clipboard_),
      operator_(options.timings.pauseScale) {
  const DeviceSettings devices = ReadDeviceSettingsOrDefaults(programFolder_, deviceProblem_);
  scanner_ = MakeScanner(devices, tray_, [this] { operator_.ProcessMessages(); });
  const adapters::FtpClientSettings ftpSettings{.port = devices.ftpPort,
                                                .activeMode = !devices.ftpPassive,
                                                .connectTimeout = devices.ftpConnectTimeout,
                                                .replyTimeout = devices.ftpReplyTimeout,
                                                .stallTimeout = devices.ftpStallTimeout};
  // Every FTP step runs on a worker; while it runs the window goes on: it repaints, answers
  // executes, shows the progress and takes the upload's Cancel.
  auto worker = std::make_unique<adapters::WorkerFtpClient>(
      [ftpSettings] { return std::make_unique<adapters::CurlFtpClient>(ftpSettings); },
      [this](const adapters::FtpProgress& progress) {
        return main_ && main_->FtpWaiting(progress.bytesSent, progress.bytesTotal);
      });
  ftp_ = std::make_unique<CountingFtpClient>(std::move(worker), [this](int stored) {
    if (main_) main_->UploadStored(stored);
  });
  log_ = std::make_unique<adapters::DailyLogFile>(programFolder_, devices.logDaysKept);
  loggedOperator_ = std::make_unique<LoggedOperatorUi>(operator_, *log_);
  secrets_ = std::make_unique<adapters::SodiumSecretBox>(programFolder_ / SecretStore::kKeyFileName);
  // Both viewers show the page-image control's images and the image clipboard.
  auto imageById = [this](int imageId) {
    const auto* page = imaging_.image(imageId);
    if (!page) throw std::runtime_error("No image " + std::to_string(imageId) + " is held.");
    return PagePicture(*page);
  };
  auto clipboardImage = [this] { return clipboard_.image() ? PagePicture(*clipboard_.image()) : QImage(); };
  pageViewer_ = new PageViewer(imageById, clipboardImage);
  clipViewer_ = new PageViewer(imageById, clipboardImage);
  ws_ = std::make_unique<Workstation>(programFolder_,
                                      Seams{*scanner_, imaging_, *pageViewer_, *clipViewer_, *ftp_, *loggedOperator_});
  ws_->AttachLog(*log_);
  ws_->AttachSecrets(*secrets_);
  // Zones with "Read identifier symbol" search first pages through the page-image control.
  ws_->AttachSymbols(imaging_);
  context_ = std::make_unique<WindowContext>(*ws_, timings_);
  context_->refreshWindows = [this] { RefreshWindows(); };
  // The zone clip also goes onto the desktop clipboard, for pasting elsewhere.
  clipboard_.OnChange([](const std::optional<adapters::BilevelPage>& image) {
    if (image) QApplication::clipboard()->setImage(PagePicture(*image));
  });
}

WexaProgram::~WexaProgram() {
  log_->Write("program", "WexaImage ended");
  clipboard_.OnChange({});
  server_.reset();
  enterNumberDialog_.reset();
  assignNumberDialog_.reset();
  zoneDialog_.reset();
  main_.reset();
  // Viewers whose window was never created have no owner yet; the others went with their window.
  delete clipViewer_.data();
  delete pageViewer_.data();
}

void WexaProgram::Start() {
  QApplication::setApplicationName(QStringLiteral("WexaImage"));
  log_->Write("program", "WexaImage started in " + programFolder_.string());

  main_ = std::make_unique<MainWindow>(*context_, pageViewer_, service_);
  context_->reportParent = main_.get();
  operator_.Attach(main_.get(), nullptr, nullptr, nullptr);
  context_->Route([this] { MainWindowFlow(*ws_).Initialise(); });
  zoneDialog_ = std::make_unique<ZoneSetupDialog>(*context_, clipViewer_, [this] { ScanFlow(*ws_).ScanForms(); },
                                              main_.get());
  main_->SetZoneDialog(zoneDialog_.get());
  zoneDialog_->Initialise();
  assignNumberDialog_ = std::make_unique<AssignNumberDialog>(*loggedOperator_, main_.get());
  enterNumberDialog_ = std::make_unique<EnterNumberDialog>(*loggedOperator_, main_.get());
  operator_.Attach(main_.get(), zoneDialog_.get(), assignNumberDialog_.get(), enterNumberDialog_.get());
  RefreshWindows();

  server_ = std::make_unique<ExecuteServer>(
      service_, [this] { ExecuteHandoff(); }, [this](const QString& text) { ReportExecuteError(text); });
  main_->show();
  if (!server_->Listen()) {
    // Normally a second instance: the first one serves the executes, and a second start runs like
    // the first without a word to the operator.
    qWarning("WexaImage: execute channel \"%s\" not opened: %s", qUtf8Printable(service_),
             qUtf8Printable(server_->errorText()));
    server_.reset();
  }
  if (!deviceProblem_.isEmpty()) ShowDefaultErrorReport(main_.get(), deviceProblem_, log_.get());
}

void WexaProgram::RefreshWindows() {
  if (main_) main_->Refresh();
}

void WexaProgram::ExecuteHandoff() {
  BusyGuard::Hold hold(context_->guard);
  if (!hold.held()) {
    // The caller is told and may send the execute again; the operator's action goes on undisturbed.
    executeRefusedBusy_ = true;
    throw std::runtime_error("WexaImage is busy with another action; send the execute again when it has finished.");
  }
  struct RefreshAfter {
    WexaProgram& program;
    ~RefreshAfter() { program.RefreshWindows(); }
  } refresh{*this};
  CallerHandoff(*ws_).Run();
}

void WexaProgram::ReportExecuteError(const QString& text) {
  if (executeRefusedBusy_) {
    executeRefusedBusy_ = false;
    return;
  }
  ShowDefaultErrorReport(main_.get(), text, log_.get());
  RefreshWindows();
}

}  // namespace wexa::ui
