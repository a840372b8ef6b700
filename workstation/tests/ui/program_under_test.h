#pragma once
// The program WexaImage as its tests run it: a temporary program folder set up like an
// installation (zone settings fitting the drawn test forms, a folder feeder, the FTP client's
// port), a real FTP server on loopback, the real windows on the offscreen platform, and an
// operator that answers dialogs from a script. Timers and pauses are shortened.

#include <QStringList>

#include "qt_printing.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modal_responder.h"
#include "support/ftp_server.h"
#include "support/temp_program_folder.h"
#include "wexa_program.h"

namespace wexa::testing {

class ProgramUnderTest {
 public:
  // The remote folder of the default call line, created in the server's home.
  static constexpr const char* kFtpPath = "/05/2231-07";

  ProgramUnderTest();
  ~ProgramUnderTest();

  // The call line naming the loopback server with the given FTP path and batch.
  std::string CallLine(const std::string& ftpPath = kFtpPath, const std::string& batch = "BATCH7.TXT") const;
  void WriteCallFile(const std::string& line);
  // Puts two-page forms into the feeder; an empty identifier leaves the zone blank (unreadable).
  void LoadFeeder(const std::vector<std::string>& firstPageIdentifiers);
  // Leaves a real page PDF at path (a folder beside the program, or the scan folder).
  void WritePagePdf(const std::filesystem::path& path);

  // Creates the program and runs its start-up.
  void Start();
  // Waits until the first hand-off has run (handoffTimer enabled the toolbar) and the status settled.
  bool WaitForHandoff();

  // The page list's identifiers as the window shows them.
  QStringList Listed() const;
  std::vector<std::string> ScanFolderFiles(const std::string& extension) const;
  std::vector<std::string> RemoteFiles() const;

  TempProgramFolder folder;
  FtpServer server;
  ui::ModalResponder operatorScript;
  std::unique_ptr<ui::WexaProgram> program;
  std::filesystem::path remoteFolder;

 private:
  std::string programName_;
};

}  // namespace wexa::testing
