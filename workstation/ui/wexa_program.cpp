#include "wexa_program.h"

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>

#include "WIUnit1.h"
#include "adapters/curl_ftp_client.h"
#include "adapters/folder_feeder.h"
#include "adapters/sane_scanner.h"
#include "adapters/worker_ftp_client.h"
#include "core/caller_handoff.h"
#include "core/main_window_flow.h"
#include "core/scan_flow.h"
#include "core/secret_store.h"
#include "default_error_report.h"
#include "device_settings.h"
#include "edNumUnit1.h"
#include "execute_channel.h"
#include "execute_server.h"
#include "lumo_viewer.h"
#include "mannumunit.h"
#include "ocretupUnit1.h"
#include "page_picture.h"
#include "upload_progress.h"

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
  scanner->setWaitHook(std::move(waiting));
  scanner->setLimits({.stall = settings.scannerStallTimeout});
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
  PDFV_ = new LumoViewer(imageById, clipboardImage);
  lumoClipView_ = new LumoViewer(imageById, clipboardImage);
  ws_ = std::make_unique<Workstation>(programFolder_,
                                      Seams{*scanner_, imaging_, *PDFV_, *lumoClipView_, *ftp_, *loggedOperator_});
  ws_->AttachLog(*log_);
  ws_->AttachSecrets(*secrets_);
  // Zones with "Read identifier symbol" search first pages through the page-image control.
  ws_->AttachSymbols(imaging_);
  context_ = std::make_unique<WindowContext>(*ws_, timings_);
  context_->refreshWindows = [this] { RefreshWindows(); };
  // The zone clip also goes onto the desktop clipboard, for pasting elsewhere.
  clipboard_.onChange([](const std::optional<adapters::BilevelPage>& image) {
    if (image) QApplication::clipboard()->setImage(PagePicture(*image));
  });
}

WexaProgram::~WexaProgram() {
  log_->Write("program", "WexaImage ended");
  clipboard_.onChange({});
  server_.reset();
  manScan_.reset();
  edNum_.reset();
  zoneDialog_.reset();
  main_.reset();
  // Viewers whose window was never created have no owner yet; the others went with their window.
  delete lumoClipView_.data();
  delete PDFV_.data();
}

void WexaProgram::Start() {
  QApplication::setApplicationName(QStringLiteral("WexaImage"));
  log_->Write("program", "WexaImage started in " + programFolder_.string());

  main_ = std::make_unique<TWIMain>(*context_, PDFV_, service_);
  context_->reportParent = main_.get();
  operator_.attach(main_.get(), nullptr, nullptr, nullptr);
  context_->Route([this] { MainWindowFlow(*ws_).FormCreate(); });
  zoneDialog_ = std::make_unique<TfrmOCRTest>(*context_, lumoClipView_, [this] { ScanFlow(*ws_).sbScanClick(); },
                                              main_.get());
  main_->setZoneDialog(zoneDialog_.get());
  zoneDialog_->FormCreate();
  edNum_ = std::make_unique<TfrmEdNum>(*loggedOperator_, main_.get());
  manScan_ = std::make_unique<TfrmManScan>(*loggedOperator_, main_.get());
  operator_.attach(main_.get(), zoneDialog_.get(), edNum_.get(), manScan_.get());
  RefreshWindows();

  server_ = std::make_unique<ExecuteServer>(
      service_, [this] { ExecuteHandoff(); }, [this](const QString& text) { ReportExecuteError(text); });
  main_->show();
  if (!server_->start()) {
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
  CallerHandoff(*ws_).Rcall();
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
