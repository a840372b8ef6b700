// "Save forms to system" against servers that stall, through the real windows, with the FTP
// limits set short in "WexaImage.Ini": every stall ends within its limit with an error naming the
// step and the server, the window keeps running meanwhile, nothing is removed, and the next upload
// to a healthy server delivers the batch. Cancel stops a store in the middle the same way.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fstream>

#include "WIUnit1.h"
#include "core/ini_file.h"
#include "program_under_test.h"

namespace wexa::testing {
namespace {

using Files = std::vector<std::string>;

const QStringList kListed = {"05 2231-07 12345 1", "05 2231-07 12345 2"};
const Files kScanned = {"05 2231-07 12345 1.pdf", "05 2231-07 12345 2.pdf"};

// Measures how long the window's event loop went without running, while it lives.
class EventLoopWatch {
 public:
  EventLoopWatch() {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longestGapMs_ = std::max(longestGapMs_, clock_.restart());
    });
    timer_.start(20);
  }
  qint64 longestGapMs() const { return longestGapMs_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longestGapMs_ = 0;
};

// A copy of a page PDF grown to 16 MB by a comment after its end, then its cross-reference
// pointer again, so that it still opens.
void WriteLargePdf(const std::filesystem::path& page, const std::filesystem::path& large) {
  std::ifstream in(page, std::ios::binary);
  const std::string pdf{std::istreambuf_iterator<char>(in), {}};
  const std::string tail = pdf.substr(pdf.rfind("startxref"));
  const std::size_t padding = 16'000'000 - pdf.size() - tail.size() - 2;
  std::ofstream(large, std::ios::binary) << pdf << '%' << std::string(padding, 'p') << '\n' << tail;
}

// A program whose scan folder holds a left-over batch: a page PDF larger than every socket buffer
// on the way to the server, and a small one.
struct BatchProgram {
  void StartWithBatch(int stallSeconds) {
    run.WriteCallFile(run.CallLine());
    IniFile settings(run.folder.path() / "WexaImage.Ini");
    settings.WriteString("FTPCLIENT", "CONNECTTIMEOUT", "1");
    settings.WriteString("FTPCLIENT", "REPLYTIMEOUT", "1");
    settings.WriteString("FTPCLIENT", "STALLTIMEOUT", std::to_string(stallSeconds));
    const auto scan = run.folder.path() / "scan";
    run.WritePagePdf(scan / kScanned[1]);
    WriteLargePdf(scan / kScanned[1], scan / kScanned[0]);
    run.operatorScript.answerBox("Files found.");
    run.Start();
    ASSERT_TRUE(run.WaitForHandoff());
    ASSERT_EQ(run.Listed(), kListed);
  }

  void ExpectNothingRemoved() {
    EXPECT_EQ(run.Listed(), kListed);
    EXPECT_EQ(run.ScanFolderFiles(".pdf"), kScanned);
    EXPECT_EQ(std::filesystem::file_size(run.folder.path() / "scan" / kScanned[0]), 16'000'000u);
    EXPECT_TRUE(std::filesystem::exists(run.folder.path() / "Backup" / "BATCH7" / kScanned[0]));
    EXPECT_TRUE(run.program->WIMain().isVisible());
  }

  // The next upload, to a healthy server, delivers the batch and closes the program.
  void ExpectARepeatDelivers() {
    auto& main = run.program->WIMain();
    run.server.restart(FtpServer::Mode::Normal);
    run.operatorScript.answerBox("Transfer Completed");
    QTest::mouseClick(main.LMDSpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 20000));
    EXPECT_EQ(run.RemoteFiles(), Files({kScanned[0], kScanned[1], "BATCH7.txt"}));
    EXPECT_EQ(std::filesystem::file_size(run.remoteFolder / kScanned[0]), 16'000'000u);
  }

  ProgramUnderTest run;
};

TEST(UploadLimits, EveryStallEndsWithinItsLimitAndARepeatDelivers) {
  const struct {
    const char* name;
    FtpServer::Mode mode;
    const char* shown;
  } cases[] = {
      {"no greeting", FtpServer::Mode::NoGreeting, "Connect to 127.0.0.1 failed: the server did not answer within"},
      {"CWD unanswered", FtpServer::Mode::SilentCwd,
       "Change directory to /05/2231-07 on 127.0.0.1 failed: the server did not answer within"},
      {"store no longer read", FtpServer::Mode::StallStore,
       "Store 05 2231-07 12345 1.pdf on 127.0.0.1 failed: the transfer stalled: the server took no data for 1 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BatchProgram batch;
    auto& run = batch.run;
    batch.StartWithBatch(1);
    auto& main = run.program->WIMain();
    run.server.restart(c.mode, 256 * 1024);

    run.operatorScript.answerBox(c.shown);
    EventLoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(main.LMDSpeedButton1, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 12000);
    EXPECT_LT(watch.longestGapMs(), 1000) << "the window ran its messages while the server stalled";
    EXPECT_EQ(run.operatorScript.pending(), 0u) << run.operatorScript.boxes().join("\n").toStdString();
    batch.ExpectNothingRemoved();
    batch.ExpectARepeatDelivers();
    EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
  }
}

TEST(UploadLimits, CancelStopsAStoreInTheMiddleAndNothingElseStartsMeanwhile) {
  BatchProgram batch;
  auto& run = batch.run;
  run.LoadFeeder({"05 2231-07 777 1"});
  batch.StartWithBatch(60);
  auto& main = run.program->WIMain();
  run.server.restart(FtpServer::Mode::StallStore, 256 * 1024);

  // Once the store has moved the progress, the operator tries to scan and then cancels.
  bool cancelled = false;
  QTimer operatorHand;
  QObject::connect(&operatorHand, &QTimer::timeout, [&] {
    if (cancelled || !main.btnCancelUpload->isVisible() || main.pbUpload->value() == 0) return;
    main.btnScan->click();
    cancelled = true;
    QTest::mouseClick(main.btnCancelUpload, Qt::LeftButton);
  });
  operatorHand.start(50);
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(main.LMDSpeedButton1, Qt::LeftButton);
  operatorHand.stop();

  EXPECT_TRUE(cancelled);
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(main.lblStat->text(), "Transfer Cancelled");
  EXPECT_FALSE(main.btnCancelUpload->isVisible());
  EXPECT_EQ(run.operatorScript.boxes(), QStringList{"Files found."}) << "a cancel needs no message";
  EXPECT_EQ(run.ScanFolderFiles(".tif"), Files{}) << "the scan clicked meanwhile did not start";
  batch.ExpectNothingRemoved();
  batch.ExpectARepeatDelivers();
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

}  // namespace
}  // namespace wexa::testing
