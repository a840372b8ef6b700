// The execute channel and the instance lock, exercised across real processes: the calling
// program's client (wexa-execute) runs as a child process against a server in this process.

#include "execute_channel.h"
#include "execute_server.h"
#include "instance_lock.h"
#include "qt_printing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace {

using wexa::ui::ExecuteServer;

class ExecuteChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    // A private runtime folder keeps the test away from a workstation that may be running.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
  }

  struct ClientRun {
    int exitCode = -1;
    QString out;
    QString err;
  };

  // Runs the client while this process keeps serving events, as the workstation's loop does.
  ClientRun RunClient(const QStringList& args) {
    // The client gets 10 s to start and 30 s to finish; one that is still running at the deadline
    // is killed when the QProcess is destroyed, and whatever it wrote so far is returned.
    QProcess client;
    client.start(QStringLiteral(WEXA_EXECUTE_PATH), args);
    EXPECT_TRUE(client.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    while (client.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
      // The server lives in this process, so events must keep flowing; blocking in waitForFinished
      // alone would leave the client's request unanswered until the client timed out.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      client.waitForFinished(20);
    }
    return {client.exitCode(), QString::fromUtf8(client.readAllStandardOutput()),
            QString::fromUtf8(client.readAllStandardError())};
  }

  QTemporaryDir runtime_;
};

TEST_F(ExecuteChannelTest, ServiceNameIsProgramFileNameCutAtFirstDot) {
  EXPECT_EQ(wexa::ui::ServiceNameForProgram("/opt/wexa/WexaImage"), "WexaImage");
  EXPECT_EQ(wexa::ui::ServiceNameForProgram("C:/Wexa/WexaImage.exe"), "WexaImage");
  // The name is cut at the first dot, not the last: "Wexa.Image.bin" gives "Wexa".
  EXPECT_EQ(wexa::ui::ServiceNameForProgram("/x/Wexa.Image.bin"), "Wexa");
}

TEST_F(ExecuteChannelTest, ExecuteOnTopicInAnyCaseRunsHandoffAndIsAcknowledged) {
  int handoffs = 0;
  // The third argument is the error report; nullptr here means no report is wanted.
  ExecuteServer server("WexaTest", [&] { ++handoffs; }, nullptr);
  ASSERT_TRUE(server.Listen()) << server.errorText().toStdString();

  for (const char* topic : {"ServerCon1", "servercon1", "SERVERCON1"}) {
    const ClientRun run = RunClient({"--service", "WexaTest", "--topic", topic, "[Rcall]"});
    EXPECT_EQ(run.exitCode, 0) << topic << ": " << run.err.toStdString();
  }
  // One handoff for each spelling proves that the topic is compared without regard to case.
  EXPECT_EQ(handoffs, 3);
}

TEST_F(ExecuteChannelTest, UnknownTopicIsRefusedWithoutHandoff) {
  int handoffs = 0;
  ExecuteServer server("WexaTest", [&] { ++handoffs; }, nullptr);
  ASSERT_TRUE(server.Listen());

  // Exit code 1 marks a refusal by a reachable server, unlike 2 for an unreachable one.
  const ClientRun run = RunClient({"--service", "WexaTest", "--topic", "OtherTopic"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("unknown topic")) << run.err.toStdString();
  EXPECT_EQ(handoffs, 0);
}

TEST_F(ExecuteChannelTest, FailedHandoffReachesClientAndErrorReport) {
  QString reported;
  ExecuteServer server(
      "WexaTest", [] { throw std::runtime_error("Cannot open file \"WexaCall.txt\""); },
      [&](const QString& text) { reported = text; });
  ASSERT_TRUE(server.Listen());

  // Without a topic the client's default still reaches the handoff; the exception's text goes both
  // to the client's standard error and to the report callback.
  const ClientRun run = RunClient({"--service", "WexaTest"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("WexaCall.txt")) << run.err.toStdString();
  EXPECT_EQ(reported, "Cannot open file \"WexaCall.txt\"");
}

TEST_F(ExecuteChannelTest, NoRunningProgramIsReportedAsUnreachable) {
  // A short timeout keeps the wait bounded; exit code 2 means that no server answered under that
  // name.
  const ClientRun run = RunClient({"--service", "NobodyServesThis", "--timeout", "2"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("NobodyServesThis")) << run.err.toStdString();
}

TEST_F(ExecuteChannelTest, StaleSocketFromEndedProgramDoesNotBlockTheName) {
  // A program that ended without closing its server leaves the socket file behind.
  const QByteArray path = wexa::ui::ExecuteSocketPath("WexaTest").toLocal8Bit();
  // Binding creates the socket file, and closing without unlinking leaves it with nobody
  // listening.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path was zeroed by the value initialisation, so copying at most its size minus one keeps
  // the path terminated.
  std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

  int handoffs = 0;
  ExecuteServer server("WexaTest", [&] { ++handoffs; }, nullptr);
  // Listen must take over the dead file instead of failing because the address is in use.
  ASSERT_TRUE(server.Listen()) << server.errorText().toStdString();
  EXPECT_EQ(RunClient({"--service", "WexaTest"}).exitCode, 0);
  EXPECT_EQ(handoffs, 1);
}

TEST_F(ExecuteChannelTest, SecondInstanceLeavesTheServiceToTheFirst) {
  int firstHandoffs = 0;
  int secondHandoffs = 0;
  ExecuteServer first("WexaTest", [&] { ++firstHandoffs; }, nullptr);
  ASSERT_TRUE(first.Listen());
  {
    ExecuteServer second("WexaTest", [&] { ++secondHandoffs; }, nullptr);
    // While the first server holds the name, the second one's Listen fails, and the client below
    // still reaches the first.
    EXPECT_FALSE(second.Listen());
    EXPECT_TRUE(second.errorText().contains("another instance")) << second.errorText().toStdString();
    EXPECT_EQ(RunClient({"--service", "WexaTest"}).exitCode, 0);
  }
  // The second instance has ended; the first still serves the name.
  EXPECT_EQ(RunClient({"--service", "WexaTest"}).exitCode, 0);
  // Both clients, the one run during the second instance's life and the one after it, were served
  // by the first instance.
  EXPECT_EQ(firstHandoffs, 2);
  EXPECT_EQ(secondHandoffs, 0);
}

TEST_F(ExecuteChannelTest, InstanceLockIsVisibleWhileHeldAndSharedBySecondInstance) {
  const std::string name = "Wexa.Test.Mutex";
  // The name belongs to this test alone, so nothing else should hold it at the start.
  EXPECT_FALSE(wexa::ui::IsInstanceRunning(name));
  {
    wexa::ui::InstanceLock first(name);
    ASSERT_TRUE(first.held());
    wexa::ui::InstanceLock second(name);  // a second instance runs all the same
    EXPECT_TRUE(second.held());
    EXPECT_TRUE(wexa::ui::IsInstanceRunning(name));
  }
  // Both locks are released at the end of the scope, so the name no longer reads as running.
  EXPECT_FALSE(wexa::ui::IsInstanceRunning(name));
}

}  // namespace
