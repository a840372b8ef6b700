/*
 * Builds the WexaImage program for UI tests and gives the tests what they need to drive and
 * inspect it. The constructor prepares a temporary program folder with a remote folder in the FTP
 * server's home, a feeder folder and a settings file that carries the server's port. A test then
 * writes a call file, loads the feeder or leaves page PDFs, and calls Start. It waits with
 * WaitForHandoff before reading the window through Listed, or the disks through ScanFolderFiles
 * and RemoteFiles.
 */
#include "program_under_test.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>

#include "adapters/pdf_page_writer.h"
#include "adapters/tiff_page_writer.h"
#include "core/working_state.h"
#include "form_page_drawing.h"
#include "main_window.h"

namespace wexa::testing {

namespace {

// SCANSET0 takes its rectangle from kFormIdentifierZone, so recognition reads the identifier drawn
// on test forms. SCANDEF makes it the default zone, and FEEDER names the folder the constructor
// creates. Every line ends in CRLF.
std::string ZoneSettings(int ftpPort) {
  const auto& zone = kFormIdentifierZone;
  return "[SCANSET0]\r\nNAME=TEST FORMS\r\nTOP=" + std::to_string(zone.top) + "\r\nLEFT=" + std::to_string(zone.left) +
         "\r\nWIDTH=" + std::to_string(zone.width) + "\r\nHEIGHT=" + std::to_string(zone.height) +
         "\r\nDPI=300\r\n[SCANSET1]\r\nNAME=ACTUAL SIZE\r\nTOP=140\r\nLEFT=1730\r\nWIDTH=500\r\nHEIGHT=150\r\n"
         "[SCANDEF]\r\nNAME=TEST FORMS\r\n[SCANNER]\r\nFEEDER=feeder\r\n[FTPCLIENT]\r\nPORT=" +
         std::to_string(ftpPort) + "\r\n";
}

// The error_code overload turns a missing folder into an empty list instead of an exception. The
// extension includes its dot, for example ".pdf", and an empty one takes every regular file. The
// sort lets tests compare with fixed vectors.
std::vector<std::string> FilesIn(const std::filesystem::path& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// server.home() is usable here only because server is declared before remoteFolder. The folder
// matches kFtpPath "/05/2231-07".
ProgramUnderTest::ProgramUnderTest() : remoteFolder(server.home() / "05" / "2231-07") {
  // Each program gets an execute service of its own, so tests may run side by side.
  static std::atomic<int> counter{0};
  // For example, pid 4321 gives WexaUiTest4321x0 for the first program and WexaUiTest4321x1 for
  // the next.
  programName_ = "WexaUiTest" + std::to_string(::getpid()) + "x" + std::to_string(counter++);
  std::filesystem::create_directories(remoteFolder);
  std::filesystem::create_directories(folder.path() / "feeder");
  folder.Write("WexaImage.Ini", ZoneSettings(server.port()));
  // Without this, a test that closes the main window would quit the application that runs the
  // tests.
  QApplication::setQuitOnLastWindowClosed(false);
  // The operator's steps go to the test's log, to show where a failed road went.
  operatorScript.onStep = [](const QString& step) { std::fprintf(stderr, "operator: %s\n", step.toUtf8().constData()); };
}

ProgramUnderTest::~ProgramUnderTest() {
  // The program goes first, so the events processed next belong to its torn-down windows.
  program.reset();
  // A dialog left open by a failed test must not keep the next one waiting.
  QApplication::processEvents();
}

// With the defaults, the line ends in "path=/05/2231-07 batch=BATCH7.TXT".
std::string ProgramUnderTest::CallLine(const std::string& ftpPath, const std::string& batch) const {
  return std::string("caller=test server=127.0.0.1 user=") + FtpServer::kUser + " password=" + FtpServer::kPassword +
         " path=" + ftpPath + " batch=" + batch;
}

void ProgramUnderTest::WriteCallFile(const std::string& line) { folder.Write("WexaCall.txt", line + "\r\n"); }

// Each identifier gives two sheets: one with the identifier and one blank. Two identifiers A and B
// give sheet100 (A), sheet101 (blank), sheet102 (B) and sheet103 (blank). The three-digit numbers
// keep alphabetical order equal to feed order.
void ProgramUnderTest::LoadFeeder(const std::vector<std::string>& firstPageIdentifiers) {
  int sheet = 0;
  for (const auto& identifier : firstPageIdentifiers) {
    for (const auto& page : {DrawFormPage(identifier), DrawFormPage("")}) {
      const auto name = "sheet" + std::to_string(100 + sheet++) + ".tif";
      adapters::WriteTiffPage(page, folder.path() / "feeder" / name);
    }
  }
}

void ProgramUnderTest::WritePagePdf(const std::filesystem::path& path) {
  // The scan folder may not exist yet, so its parents are created first.
  std::filesystem::create_directories(path.parent_path());
  adapters::WritePdfPage(DrawFormPage(""), path, {"WexaImage", "Brantmoor LLC"});
}

void ProgramUnderTest::Start() {
  // The program file's unique name gives the program its own execute service. Short timers and a
  // zero pause scale keep waits brief.
  program = std::make_unique<ui::WexaProgram>(ui::ProgramOptions{
      .programFile = folder.path() / programName_,
      .timings = {.handoffTimerMs = 100, .closeTimerMs = 100, .pauseScale = 0.0}});
  program->Start();
}

bool ProgramUnderTest::WaitForHandoff() {
  auto& main = program->mainWindow();
  // All three must hold together, for at most 20 s. A timeout returns false, so callers ASSERT on
  // the result.
  return QTest::qWaitFor([&] { return main.toolbar->isEnabled() && !main.handoffTimer->isActive() && !program->busy(); },
                         20000);
}

QStringList ProgramUnderTest::Listed() const {
  QStringList ids;
  const auto* list = program->mainWindow().pageList;
  // mid(1) drops the first character that each list item shows before its identifier.
  for (int i = 0; i < list->count(); ++i) ids << list->item(i)->text().mid(1);
  return ids;
}

std::vector<std::string> ProgramUnderTest::ScanFolderFiles(const std::string& extension) const {
  return FilesIn(folder.path() / "scan", extension);
}

// Takes every extension, so the batch file appears beside the PDFs.
std::vector<std::string> ProgramUnderTest::RemoteFiles() const { return FilesIn(remoteFolder, ""); }

}  // namespace wexa::testing
