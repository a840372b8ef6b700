/*
 * Runs the Python FTP script as a child process and manages its life for one test. The constructor
 * creates a private home folder under /tmp and starts the child with port 0. Start keeps the port
 * the child announces on the first line of its standard output. Restart can then start a new child
 * on that same port and home in another mode. Stop kills and reaps the child, and the destructor
 * stops it and deletes the home folder.
 */
#include "ftp_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace wexa::testing {

namespace {

// The folder is given by the build, not taken from __FILE__, which a compiler cache may make relative.
std::filesystem::path ScriptPath() { return std::filesystem::path(WEXA_TEST_SUPPORT_DIR) / "ftp_server.py"; }

// The system's interpreter, where Debian's pyftpdlib is installed; a python3 earlier on PATH
// (a version manager's) would not find it.
const char* PythonPath() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Maps each Mode to the word the script takes after --mode; the return after the switch covers a
// value outside the enumerators.
const char* ModeName(FtpServer::Mode mode) {
  switch (mode) {
    case FtpServer::Mode::Normal: return "normal";
    case FtpServer::Mode::StopMidTransfer: return "stop-mid-transfer";
    case FtpServer::Mode::ShortStore: return "short-store";
    case FtpServer::Mode::StallStore: return "stall-store";
    case FtpServer::Mode::SilentCwd: return "silent-cwd";
    case FtpServer::Mode::NoGreeting: return "no-greeting";
    case FtpServer::Mode::SilentQuit: return "silent-quit";
    case FtpServer::Mode::Withhold226: return "withhold-226";
  }
  return "normal";
}

}  // namespace

FtpServer::FtpServer(Mode mode, long after) {
  char pattern[] = "/tmp/wexa-ftp-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the name of the folder it
  // created.
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot create the FTP server's home folder");
  home_ = pattern;
  // The port kept in port_ is the one the child announces, read in Start, not this 0.
  Start(mode, after, 0);
}

FtpServer::~FtpServer() {
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

// waitpid with WNOHANG returns 0 only while the child is still running.
bool FtpServer::IsRunning() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

void FtpServer::Restart(Mode mode, long after) {
  Stop();
  // Passing port_ keeps the port that clients already got from port().
  Start(mode, after, port_);
}

void FtpServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // The blocking waitpid reaps the killed child, so no zombie remains; pid_ -1 then makes a second
  // Stop return at once.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void FtpServer::Start(Mode mode, long after, int port) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::string script = ScriptPath().string(), homeArg = home_.string(), portArg = std::to_string(port),
                    afterArg = std::to_string(after);
  std::vector<const char*> argv = {PythonPath(), script.c_str(), "--port", portArg.c_str(), "--home",
                                   homeArg.c_str(), "--user", kUser, "--password", kPassword,
                                   "--mode", ModeName(mode), "--after", afterArg.c_str(), nullptr};
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child's standard output goes into the pipe. The parent closes its own copy of the write
    // end, so fgets sees end of file if the child dies before announcing, instead of blocking.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    // Reached only when exec fails; the parent then reads end of file and raises.
    _exit(127);
  }
  close(out[1]);
  std::FILE* reader = fdopen(out[0], "r");
  char line[64] = {};
  int announced = 0;
  // The first line must read like "port 2121", and sscanf then puts 2121 in announced. End of
  // file, a failed fdopen or another first line leaves ready false.
  const bool ready = reader && std::fgets(line, sizeof line, reader) && std::sscanf(line, "port %d", &announced) == 1;
  if (reader) std::fclose(reader);
  if (!ready) {
    // Kills and reaps a child that started but did not announce its port, before raising.
    Stop();
    throw std::runtime_error("the FTP server did not start (is python3-pyftpdlib installed?)");
  }
  port_ = announced;
}

}  // namespace wexa::testing
