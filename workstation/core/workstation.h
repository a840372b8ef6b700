#pragma once
// The workstation as every workflow sees it.
//
// Design: the core owns the models the windows show (working state, page list `pageList`, zone list
// `zoneList`, zone selector `zoneSelector`, the zone dialog's fields) and reaches the outside world only
// through seams: the imaging and viewer controls (imaging.h), the FTP client (ftp_client.h), the
// operator (operator_ui.h), and, attached after construction, the activity log (activity_log.h) and
// the password protection (secret_box.h). A Workstation aggregates the models and the seams; it holds no
// rules itself.
//
// Each workflow is a small class of its own file that takes the Workstation by reference and names
// its handlers as the maintainers know them (CallerHandoff::Run, ZoneSetup::SelectZone, ...).
// A handler is constructed on the spot, runs and returns: workflows keep no state of their own, so a
// window routes an event with e.g. `CallerHandoff(ws).Run();` and then refreshes its widgets from
// the models (it also does so whenever the core calls OperatorUi::ProcessMessages).
//
// Errors that a handler does not catch (file access, the controls, the FTP client, a field that is
// not a number) leave it as exceptions; the windows show them as the default error report and the
// program keeps running.
//
// Paths: every file and folder beside the program is derived from state.programFolder by the helpers
// of working_state.h, with the system's names and the platform's separator.

#include <filesystem>

#include "core/activity_log.h"
#include "core/ftp_client.h"
#include "core/imaging.h"
#include "core/operator_ui.h"
#include "core/page_list.h"
#include "core/secret_box.h"
#include "core/symbol_search.h"
#include "core/working_state.h"
#include "core/zone_dialog.h"
#include "core/zone_list.h"
#include "core/zone_selector.h"

namespace wexa {

// The outside world, implemented by adapters/ and ui/ (and by recording stand-ins in the tests).
struct Seams {
  ScanningControl& scanner;
  PageImaging& imaging;
  Viewer& pageViewer;
  Viewer& clipViewer;
  FtpClient& ftp;
  OperatorUi& ui;
};

struct Workstation {
  Workstation(std::filesystem::path programFolder, Seams seams)
      : scanner(seams.scanner), imaging(seams.imaging), pageViewer(seams.pageViewer), clipViewer(seams.clipViewer),
        ftp(seams.ftp), ui(seams.ui) {
    state.programFolder = std::move(programFolder);
  }
  Workstation(const Workstation&) = delete;
  Workstation& operator=(const Workstation&) = delete;

  WorkingState state;
  PageList pageList;
  ZoneList zoneList;
  ZoneSelector zoneSelector;
  ZoneDialog zoneDialog;

  ScanningControl& scanner;
  PageImaging& imaging;
  Viewer& pageViewer;
  Viewer& clipViewer;
  FtpClient& ftp;
  OperatorUi& ui;

  // Where the workflow says what it did; keeps nothing until the program attaches a log.
  ActivityLog& Log() const { return *log_; }
  void AttachLog(ActivityLog& log) { log_ = &log; }
  // The installation's key and cryptography for protected passwords; refuses every use until the
  // program attaches one.
  SecretBox& Secrets() const { return *secrets_; }
  void AttachSecrets(SecretBox& secrets) { secrets_ = &secrets; }
  // The DataMatrix search on page images, used only for zones that read an identifier symbol;
  // reports the reader as unavailable until the program attaches one.
  SymbolSearch& Symbols() const { return *symbols_; }
  void AttachSymbols(SymbolSearch& symbols) { symbols_ = &symbols; }

 private:
  inline static NoActivityLog noLog_;
  inline static NoSecretBox noSecrets_;
  inline static NoSymbolSearch noSymbols_;
  ActivityLog* log_ = &noLog_;
  SecretBox* secrets_ = &noSecrets_;
  SymbolSearch* symbols_ = &noSymbols_;
};

}  // namespace wexa
