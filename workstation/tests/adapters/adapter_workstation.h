#pragma once

#include <memory>

#include "adapters/curl_ftp_client.h"
#include "adapters/image_clipboard.h"
#include "adapters/page_imaging_control.h"
#include "adapters/scanned_page_tray.h"
#include "adapters/sodium_secret_box.h"
#include "core/secret_store.h"
#include "core/workstation.h"
#include "support/call_log.h"
#include "support/recording_imaging.h"
#include "support/recording_operator.h"
#include "support/temp_program_folder.h"

namespace wexa::testing {

// The core's workstation over the real adapters: the given scanner, the page-image control,
// the FTP client on `ftpPort`. Only the viewers and the operator are recording stand-ins, as
// they are windows.
struct AdapterWorkstation {
  using ScannerFactory = std::function<std::unique_ptr<ScanningControl>(adapters::ScannedPageTray&,
                                                                        const std::filesystem::path& programFolder)>;

  AdapterWorkstation(const ScannerFactory& makeScanner, int ftpPort)
      : scanner(makeScanner(tray, folder.path())), ftp({.port = ftpPort}) {
    ws.AttachSecrets(secrets);
  }

  CallLog log;
  TempProgramFolder folder;
  adapters::ScannedPageTray tray;
  adapters::ImageClipboard clipboard;
  std::unique_ptr<ScanningControl> scanner;
  adapters::PageImagingControl imaging{tray, clipboard};
  RecordingViewer pageViewer{log, "pageViewer"};
  RecordingViewer clipViewer{log, "clipViewer"};
  adapters::CurlFtpClient ftp;
  RecordingOperator ui{log};
  adapters::SodiumSecretBox secrets{folder.path() / SecretStore::kKeyFileName};
  Workstation ws{folder.path(), Seams{*scanner, imaging, pageViewer, clipViewer, ftp, ui}};
};

}  // namespace wexa::testing
