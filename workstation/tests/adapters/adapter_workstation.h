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
      : scanner(makeScanner(tray, folder.path())), FTP({.port = ftpPort}) {
    ws.AttachSecrets(secrets);
  }

  CallLog log;
  TempProgramFolder folder;
  adapters::ScannedPageTray tray;
  adapters::ImageClipboard clipboard;
  std::unique_ptr<ScanningControl> scanner;
  adapters::PageImagingControl Imaging1{tray, clipboard};
  RecordingViewer PDFV{log, "PDFV"};
  RecordingViewer lumoClipView{log, "lumoClipView"};
  adapters::CurlFtpClient FTP;
  RecordingOperator ui{log};
  adapters::SodiumSecretBox secrets{folder.path() / SecretStore::kKeyFileName};
  Workstation ws{folder.path(), Seams{*scanner, Imaging1, PDFV, lumoClipView, FTP, ui}};
};

}  // namespace wexa::testing
