// "Save forms to system" against servers that stall, through the real windows, with the FTP
// limits set short in "WexaImage.Ini": every stall ends within its limit with an error naming the
// step and the server, the window keeps running meanwhile, nothing is removed, and the next upload
// to a healthy server delivers the batch. Cancel stops a store in the middle the same way.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fstream>

#include "core/ini_file.h"
#include "main_window.h"
#include "program_under_test.h"

namespace wexa::testing {
namespace {

using Files = std::vector<std::string>;

// "Within 1 s" against a 30 s stall, with room for a loaded machine.
constexpr qint64 kWithinOneSecond = 3000;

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
  void StartWithBatch(int stallSeconds, int replySeconds = 1) {
    run.WriteCallFile(run.CallLine());
    IniFile settings(run.folder.path() / "WexaImage.Ini");
    settings.WriteString("FTPCLIENT", "CONNECTTIMEOUT", "1");
    settings.WriteString("FTPCLIENT", "REPLYTIMEOUT", std::to_string(replySeconds));
    settings.WriteString("FTPCLIENT", "STALLTIMEOUT", std::to_string(stallSeconds));
    const auto scan = run.folder.path() / "scan";
    run.WritePagePdf(scan / kScanned[1]);
    WriteLargePdf(scan / kScanned[1], scan / kScanned[0]);
    run.operatorScript.AnswerBox("Files found.");
    run.Start();
    ASSERT_TRUE(run.WaitForHandoff());
    ASSERT_EQ(run.Listed(), kListed);
  }

  void ExpectNothingRemoved() {
    EXPECT_EQ(run.Listed(), kListed);
    EXPECT_EQ(run.ScanFolderFiles(".pdf"), kScanned);
    EXPECT_EQ(std::filesystem::file_size(run.folder.path() / "scan" / kScanned[0]), 16'000'000u);
    EXPECT_TRUE(std::filesystem::exists(run.folder.path() / "Backup" / "BATCH7" / kScanned[0]));
    EXPECT_TRUE(run.program->mainWindow().isVisible());
  }

  // The next upload, to a healthy server unless told otherwise, delivers the batch and closes the program.
  void ExpectARepeatDelivers(FtpServer::Mode mode = FtpServer::Mode::Normal) {
    auto& main = run.program->mainWindow();
    run.server.Restart(mode);
    run.operatorScript.AnswerBox("Transfer Completed");
    QTest::mouseClick(main.sendButton, Qt::LeftButton);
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
    auto& main = run.program->mainWindow();
    run.server.Restart(c.mode, 256 * 1024);

    run.operatorScript.AnswerBox(c.shown);
    EventLoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(main.sendButton, Qt::LeftButton);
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
  auto& main = run.program->mainWindow();
  run.server.Restart(FtpServer::Mode::StallStore, 256 * 1024);

  // Once the store has moved the progress, the operator tries to scan and then cancels.
  bool cancelled = false;
  QTimer operatorHand;
  QObject::connect(&operatorHand, &QTimer::timeout, [&] {
    if (cancelled || !main.cancelUploadButton->isVisible() || main.uploadProgress->value() == 0) return;
    main.scanButton->click();
    cancelled = true;
    QTest::mouseClick(main.cancelUploadButton, Qt::LeftButton);
  });
  operatorHand.start(50);
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(main.sendButton, Qt::LeftButton);
  operatorHand.stop();

  EXPECT_TRUE(cancelled);
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(main.statusLabel->text(), "Transfer Cancelled");
  EXPECT_FALSE(main.cancelUploadButton->isVisible());
  EXPECT_EQ(run.operatorScript.boxes(), QStringList{"Files found."}) << "a cancel needs no message";
  EXPECT_EQ(run.ScanFolderFiles(".tif"), Files{}) << "the scan clicked meanwhile did not start";
  batch.ExpectNothingRemoved();
  batch.ExpectARepeatDelivers();
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

// The calling program's execute, sent by wexa-execute while the window's event loop goes on.
class ExecuteProbe {
 public:
  void Send(const QString& service) {
    clock_.start();
    client_.setProcessChannelMode(QProcess::MergedChannels);
    client_.start(QStringLiteral(WEXA_EXECUTE_PATH), {"--service", service, "--topic", "ServerCon1", "[Rcall]"});
  }
  bool Answered() {
    if (answeredMs_ < 0 && client_.state() == QProcess::NotRunning) answeredMs_ = clock_.elapsed();
    return answeredMs_ >= 0;
  }
  qint64 answeredMs() const { return answeredMs_; }
  int exitCode() const { return client_.exitCode(); }
  QString ReadOutput() { return QString::fromUtf8(client_.readAll()); }

 private:
  QProcess client_;
  QElapsedTimer clock_;
  qint64 answeredMs_ = -1;
};

// Servers that hold a step for the whole reply or stall limit (30 s here): the FTP steps run on a
// worker, so throughout the wait the window runs its messages, an execute from the calling program
// is answered (refused: the upload is busy), and Cancel gives the window back at once. Nothing is
// removed, and the next upload delivers the batch.
TEST(UploadLimits, AServerHoldingAStepNeverHoldsTheWindowAndCancelReturnsAtOnce) {
  const struct {
    const char* name;
    FtpServer::Mode mode;
    std::uintmax_t heldAfter;  // bytes of the large PDF on the server once the step is held
  } cases[] = {
      {"226 withheld after the data", FtpServer::Mode::Withhold226, 16'000'000},
      {"store stalled mid-data", FtpServer::Mode::StallStore, 256 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BatchProgram batch;
    auto& run = batch.run;
    batch.StartWithBatch(30, 30);
    auto& main = run.program->mainWindow();
    run.server.Restart(c.mode, 256 * 1024);
    const auto remoteBig = run.remoteFolder / kScanned[0];

    // The operator's hand: once the server holds the step, an execute arrives; once it is
    // answered, the operator cancels.
    QElapsedTimer heldFor;
    ExecuteProbe probe;
    bool probing = false;
    bool cancelled = false;
    QElapsedTimer sinceCancel;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
      if (cancelled) return;
      if (!heldFor.isValid()) {
        std::error_code error;
        if (std::filesystem::file_size(remoteBig, error) >= c.heldAfter && !error) heldFor.start();
        return;
      }
      // Deep in the held step: libcurl is in its blocking wait by now.
      if (!probing && heldFor.elapsed() > 1500) {
        probing = true;
        probe.Send(run.program->service());
      }
      if (!probing || !probe.Answered()) return;
      cancelled = true;
      sinceCancel.start();
      QTest::mouseClick(main.cancelUploadButton, Qt::LeftButton);
    });
    operatorHand.start(25);
    EventLoopWatch watch;
    QTest::mouseClick(main.sendButton, Qt::LeftButton);
    const qint64 cancelTookMs = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    const qint64 longestGapMs = watch.longestGapMs();
    operatorHand.stop();
    std::fprintf(stderr,
                 "%s: execute answered in %lld ms, cancel returned in %lld ms, longest event-loop gap %lld ms\n", c.name,
                 static_cast<long long>(probe.answeredMs()), static_cast<long long>(cancelTookMs),
                 static_cast<long long>(longestGapMs));

    ASSERT_TRUE(cancelled);
    EXPECT_LT(probe.answeredMs(), kWithinOneSecond);
    EXPECT_EQ(probe.exitCode(), 1) << "refused while the upload runs: " << probe.ReadOutput().toStdString();
    EXPECT_LT(cancelTookMs, kWithinOneSecond);
    EXPECT_LT(longestGapMs, kWithinOneSecond) << "the window ran its messages while the server held the step";
    EXPECT_EQ(main.statusLabel->text(), "Transfer Cancelled");
    EXPECT_EQ(run.operatorScript.boxes(), QStringList{"Files found."})
        << "neither the cancel nor the execute shows a box";
    batch.ExpectNothingRemoved();
    batch.ExpectARepeatDelivers();
    EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
  }
}

// A server that never answers QUIT (reply limit 30 s) holds neither the hand-off's connection test,
// nor a Cancel given between two files, nor the end of a delivered upload.
TEST(UploadLimits, AServerSilentAtQuitNeverHoldsTheWindow) {
  BatchProgram batch;
  auto& run = batch.run;
  batch.StartWithBatch(30, 30);
  auto& main = run.program->mainWindow();
  run.server.Restart(FtpServer::Mode::SilentQuit);

  ExecuteProbe handoff;
  handoff.Send(run.program->service());
  ASSERT_TRUE(QTest::qWaitFor([&] { return handoff.Answered(); }, 40000));
  EXPECT_EQ(handoff.exitCode(), 0) << handoff.ReadOutput().toStdString();
  EXPECT_LT(handoff.answeredMs(), kWithinOneSecond) << "the connection test does not wait for the QUIT";
  EXPECT_EQ(main.statusLabel->text(), "BATCH7 Ready");

  // Cancel as soon as the first file is stored, before the next step says anything to the server.
  QElapsedTimer sinceCancel;
  QObject::connect(main.uploadProgress, &QProgressBar::valueChanged, main.uploadProgress, [&](int value) {
    if (value < 100 || sinceCancel.isValid()) return;
    sinceCancel.start();
    main.cancelUploadButton->click();
  });
  EventLoopWatch watch;
  QTest::mouseClick(main.sendButton, Qt::LeftButton);
  ASSERT_TRUE(sinceCancel.isValid());
  const qint64 cancelTookMs = sinceCancel.elapsed();
  std::fprintf(stderr, "silent QUIT: hand-off answered in %lld ms, cancel returned in %lld ms, longest gap %lld ms\n",
               static_cast<long long>(handoff.answeredMs()), static_cast<long long>(cancelTookMs),
               static_cast<long long>(watch.longestGapMs()));
  EXPECT_LT(cancelTookMs, kWithinOneSecond);
  EXPECT_LT(watch.longestGapMs(), kWithinOneSecond);
  EXPECT_EQ(main.statusLabel->text(), "Transfer Cancelled");
  batch.ExpectNothingRemoved();
  main.uploadProgress->disconnect();

  QElapsedTimer repeat;
  repeat.start();
  batch.ExpectARepeatDelivers(FtpServer::Mode::SilentQuit);
  std::fprintf(stderr, "silent QUIT: a repeat delivered and closed the window in %lld ms\n",
               static_cast<long long>(repeat.elapsed()));
  EXPECT_LT(repeat.elapsed(), 20000) << "the end of the upload does not wait for the QUIT";
  EXPECT_EQ(run.operatorScript.unexpected(), QStringList{});
}

}  // namespace
}  // namespace wexa::testing
