// The workstation's whole upload through the libcurl client to a real FTP server on loopback,
// with the faults an office meets: each ends with a clear error, loses nothing, and the upload
// repeated afterwards delivers everything.
#include <gtest/gtest.h>

#include <fstream>

#include "adapter_workstation.h"
#include "adapters/folder_feeder.h"
#include "adapters/pdf_page_writer.h"
#include "core/upload.h"
#include "core/working_state.h"
#include "form_page_drawing.h"
#include "support/ftp_server.h"

namespace wexa::testing {
namespace {

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Four pages, two per form, all of court 05 and pool 2231-07, so all pass the court and pool
// filter.
const std::vector<std::string> kPages = {"05 2231-07 12345 1", "05 2231-07 12345 2", "05 2231-07 678 1",
                                         "05 2231-07 678 2"};

class UploadRun : public ::testing::Test {
 public:
  UploadRun()
      : station(
            [](adapters::ScannedPageTray& tray, const std::filesystem::path& program) {
              // Each station takes its pages from a FolderFeeder on the program's feeder folder.
              return std::make_unique<adapters::FolderFeeder>(program / "feeder", tray);
            },
            server.port()) {
    std::filesystem::create_directories(server.home() / "incoming");
    const auto scan = ScanFolder(station.ws.state);
    std::filesystem::create_directories(scan);
    // Real page PDFs, of the size a scanned form has.
    const auto page = DrawFormPage("05 2231-07 12345 1");
    // Every file holds the same drawn page under a different name; the byte comparison still shows
    // that each file arrived whole.
    for (const auto& id : kPages) adapters::WritePdfPage(page, scan / (id + ".pdf"), {"WexaImage", "Brantmoor LLC"});
  }

  // Resets the page list, the settings and the messages, so it can run again before the repeated
  // upload.
  void PrepareBatch() {
    auto& ws = station.ws;
    ws.pageList.Clear();
    for (const auto& id : kPages) ws.pageList.AddIdentifier(id);
    ws.state.server = "127.0.0.1";
    ws.state.userName = FtpServer::kUser;
    ws.state.password = FtpServer::kPassword;
    ws.state.ftpPath = "incoming";
    ws.state.textFileName = "BATCH7";
    // As the hand-off leaves them: the upload sends only names of this court and pool.
    ws.state.courtCaption = "05";
    ws.state.poolCaption = "2231-07";
    station.ui.messages.clear();
  }

  bool UploadCompleted() const {
    const auto& m = station.ui.messages;
    // Success is recognised only by the "Transfer Completed" message.
    return std::find(m.begin(), m.end(), "Transfer Completed") != m.end();
  }

  void ExpectDelivered() {
    const auto scan = ScanFolder(station.ws.state);
    for (const auto& id : kPages)
      EXPECT_EQ(FileBytes(server.home() / "incoming" / (id + ".pdf")), FileBytes(scan / (id + ".pdf"))) << id;
    std::string lines;
    // The text file lists each identifier in page order, each line ending in CRLF.
    for (const auto& id : kPages) lines += id + "\r\n";
    EXPECT_EQ(FileBytes(server.home() / "incoming" / "BATCH7.txt"), lines);
    EXPECT_FALSE(std::filesystem::exists(server.home() / "incoming" / "TextFiles"));
  }

  void ExpectNothingLost() {
    const auto& ws = station.ws;
    EXPECT_EQ(ws.pageList.Count(), kPages.size());
    for (const auto& id : kPages) {
      EXPECT_TRUE(std::filesystem::exists(ScanFolder(ws.state) / (id + ".pdf"))) << id;
      // After a failure each page is still in the scan folder and in the batch's backup folder.
      EXPECT_TRUE(std::filesystem::exists(BackupFolder(ws.state) / "BATCH7" / (id + ".pdf"))) << id;
    }
  }

  // The server is declared before the station, so it is already running when the station's
  // constructor reads its port.
  FtpServer server;
  AdapterWorkstation station;
};

TEST_F(UploadRun, EveryPageAndTheTextFileArriveByteForByte) {
  PrepareBatch();
  Upload(station.ws).Send();
  EXPECT_TRUE(UploadCompleted());
  ExpectDelivered();
  // The connection is closed once the upload ends.
  EXPECT_FALSE(station.ftp.IsConnected());
}

struct Fault {
  const char* name;
  std::function<void(UploadRun&)> cause;
  std::function<void(UploadRun&)> mend;
  const char* shown;  // a part of the error the operator sees
};

// Each fault's cause runs before the upload and its mend before the repeat; the mend is empty
// where PrepareBatch alone puts the password or the FTP path back.
const Fault kFaults[] = {
    {"WrongPassword", [](UploadRun& t) { t.station.ws.state.password = "not-the-password"; }, [](UploadRun&) {},
     "530"},
    {"RefusedConnection", [](UploadRun& t) { t.server.Stop(); },
     [](UploadRun& t) { t.server.Restart(FtpServer::Mode::Normal); }, "Couldn't connect"},
    {"MissingRemoteFolder", [](UploadRun& t) { t.station.ws.state.ftpPath = "no-such-folder"; }, [](UploadRun&) {},
     "550"},
    // The page PDFs are larger than this, so the server goes while the first one is under way.
    {"ServerStoppedMidTransfer", [](UploadRun& t) { t.server.Restart(FtpServer::Mode::StopMidTransfer, 4000); },
     [](UploadRun& t) { t.server.Restart(FtpServer::Mode::Normal); }, "failed"},
    {"ServerStoresFewerBytes", [](UploadRun& t) { t.server.Restart(FtpServer::Mode::ShortStore, 10); },
     [](UploadRun& t) { t.server.Restart(FtpServer::Mode::Normal); }, "did not arrive whole"},
};

class UploadFault : public UploadRun, public ::testing::WithParamInterface<Fault> {};

TEST_P(UploadFault, EndsClearlyLosesNothingAndARepeatSucceeds) {
  const auto& fault = GetParam();
  PrepareBatch();
  fault.cause(*this);

  std::string error;
  try {
    Upload(station.ws).Send();
  } catch (const FtpError& e) {
    error = e.what();
  }
  // The UI messages are added to the exception text, so the expected part may show up in either.
  for (const auto& message : station.ui.messages) error += "\n" + message;
  EXPECT_FALSE(UploadCompleted());
  EXPECT_NE(error.find(fault.shown), std::string::npos) << error;
  ExpectNothingLost();

  fault.mend(*this);
  PrepareBatch();
  Upload(station.ws).Send();
  EXPECT_TRUE(UploadCompleted());
  ExpectDelivered();
}

// Each fault's name becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(Faults, UploadFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wexa::testing
