/*
 * Reads the call file into the working state and parses its first line into up to six positional
 * fields. It checks that the batch name, court and pool the line would set can serve as file
 * names, and only then copies the given values into the working state and the zone dialog. Run
 * drives this: it raises the window, reads the lines, applies the call line, logs the batch and
 * tests the FTP login. A refused call stops Run before the log and the test. TestFtp reuses the
 * connection test with an account from the settings file.
 */
#include "core/caller_handoff.h"

#include <fstream>
#include <stdexcept>

#include "core/ini_file.h"
#include "core/safe_name.h"
#include "core/text.h"

namespace wexa {

namespace {

// These are indices into CallLineValues; kUnused is the first position, which no setting reads.
enum CallField { kUnused = 0, kServer, kUserName, kPassword, kFtpPath, kTextFileName };

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + path.string() + "\".");
  std::vector<std::string> lines;
  std::string line;
  char c;
  // pending marks text after the last line end. A final line without a terminator is kept, while a
  // file ending in a terminator gets no extra empty line.
  bool pending = false;
  // Lines end at CR LF, LF or a lone CR, as the caller may write any of them.
  while (in.get(c)) {
    if (c == '\r' || c == '\n') {
      if (c == '\r' && in.peek() == '\n') in.get();
      lines.push_back(std::move(line));
      line.clear();
      pending = false;
    } else {
      line += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(std::move(line));
  return lines;
}

std::string WithoutTxtExtension(std::string name) {
  if (name.size() >= 4 && SameText(std::string_view(name).substr(name.size() - 4), ".TXT")) {
    name.resize(name.size() - 4);
  }
  return name;
}

}  // namespace

CallLineValues ParseCallLine(std::string_view line) {
  CallLineValues values;
  std::size_t position = 0;
  std::size_t field = 0;
  while (field < values.size()) {
    const auto start = line.find_first_not_of(' ', position);
    if (start == std::string_view::npos) break;
    // A field without "=" still takes its position: in "a=1 b c=3" the second field is left unset
    // and "3" goes to the third. A field "k=" sets an empty value, which does overwrite its
    // setting.
    const auto end = std::min(line.find(' ', start), line.size());
    const auto text = line.substr(start, end - start);
    if (const auto equals = text.find('='); equals != std::string_view::npos) {
      values[field] = std::string(text.substr(equals + 1));
    }
    ++field;
    position = end;
  }
  return values;
}

std::string CourtCodeOf(std::string_view ftpPath) { return CopyText(ftpPath, 2, 2); }

std::optional<std::string> PoolCodeOf(std::string_view ftpPath) {
  const auto dash = FindText("-", ftpPath);
  // FindText gives 0 when there is no "-". Otherwise the seven characters start four before the
  // dash, e.g. a dash at position 8 gives positions 4 to 10.
  if (dash == 0) return std::nullopt;
  return CopyText(ftpPath, static_cast<long>(dash) - 4, 7);
}

void CallerHandoff::FirstHandoff() {
  ws_.state.handoffTimerEnabled = false;
  ws_.state.toolbarEnabled = true;
  Run();
}

void CallerHandoff::Run() {
  auto& ui = ws_.ui;
  ui.BringToFront(Window::Application);
  ui.ProcessMessages();
  ui.RestoreMainWindow();
  ui.BringToFront(Window::Application);
  ui.ProcessMessages();

  const auto path = CallFilePath(ws_.state);
  // ReadLines raises when the file cannot be opened, and an empty file raises here. Both happen
  // before callLines is replaced, so the previous call stays in force.
  auto lines = ReadLines(path);
  if (lines.empty()) throw std::runtime_error("The call file \"" + path.string() + "\" holds no line.");
  ws_.state.callLines = std::move(lines);

  ui.SetStatusVisible(true);
  ui.SetStatusText("Receiving Data Call...");
  ui.ProcessMessages();

  // On a refused call Run stops here: no log entry, no connection test, and the status stays "Call
  // refused".
  if (!ApplyCallLine()) return;
  const auto& state = ws_.state;
  ws_.Log().Write("handoff", "Call: batch " + state.textFileName + ", court " + state.courtCaption + ", pool " +
                                 state.poolCaption + ", server " + state.server + ", folder " + state.ftpPath);

  ui.ProcessMessages();
  TestConnection(ws_.state.server, ws_.state.userName, ws_.state.password);

  ui.RestoreMainWindow();
  // This replaces whatever text TestConnection left, so after Run the status names the batch even
  // when the test failed.
  ui.SetStatusText(ws_.state.textFileName + " Ready");
  ws_.state.toolbarEnabled = true;
  ui.BringToFront(Window::Application);
}

bool CallerHandoff::ApplyCallLine() {
  auto& state = ws_.state;
  const auto values = ParseCallLine(state.callLines.empty() ? std::string() : state.callLines.front());

  // Court and pool come from the call's FTP path when it gives one, else from the current path.
  // This is the same text state.ftpPath holds after the assignments below.
  const auto& ftpPath = values[kFtpPath] ? *values[kFtpPath] : state.ftpPath;
  std::optional<std::string> textFileName;
  if (values[kTextFileName]) textFileName = WithoutTxtExtension(*values[kTextFileName]);

  // The batch name becomes a folder and file names, court and pool become parts of every page's file
  // name: a call that could write outside the program's folders is refused whole.
  std::optional<std::string> court;
  std::optional<std::string> pool;
  if (!ftpPath.empty()) {
    court = CourtCodeOf(ftpPath);
    pool = PoolCodeOf(ftpPath);
  }
  std::string refusal;
  // An empty batch name is not checked here; it is reported as "Text file is Blank" after the
  // assignments.
  if (textFileName && !textFileName->empty()) {
    if (const auto problem = FileNameProblem(*textFileName)) {
      refusal = "the text file name \"" + *textFileName + "\" cannot be used as a file name: " + *problem;
    }
  }
  if (refusal.empty() && court) {
    if (const auto problem = NamePartProblem(*court)) {
      refusal = "the court code \"" + *court + "\" cannot be used in file names: " + *problem;
    }
  }
  if (refusal.empty() && pool) {
    if (const auto problem = NamePartProblem(*pool)) {
      refusal = "the pool code \"" + *pool + "\" cannot be used in file names: " + *problem;
    }
  }
  if (!refusal.empty()) {
    ws_.ui.ShowMessage("Call refused, " + refusal + ".");
    ws_.ui.SetStatusText("Call refused");
    return false;
  }

  if (values[kServer]) state.server = *values[kServer];
  if (values[kUserName]) state.userName = *values[kUserName];
  if (values[kPassword]) state.password = *values[kPassword];
  if (values[kFtpPath]) state.ftpPath = *values[kFtpPath];
  if (textFileName) state.textFileName = *textFileName;

  if (!state.ftpPath.empty()) {
    // court holds a value here, because a non-empty state.ftpPath is the same text court was cut
    // from. Without a "-" in that path, the pool caption keeps its earlier value.
    state.courtCaption = *court;
    if (pool) state.poolCaption = *pool;
    ws_.zoneDialog.fields.testCourt = state.courtCaption;
    ws_.zoneDialog.fields.testPool = state.poolCaption;
  }

  if (state.textFileName.empty()) ws_.ui.ShowMessage("Text file is Blank");
  ws_.ui.SetStatusText(state.textFileName + "Ready");
  return true;
}

void CallerHandoff::TestConnection(const std::string& server, const std::string& userName,
                                 const std::string& password, const std::string& readyText) {
  auto& ui = ws_.ui;
  ws_.ftp.Connect(server, userName, password);
  ui.SetStatusVisible(true);
  ui.SetStatusText("Checking Server Connection...");
  ui.ProcessMessages();
  if (ws_.ftp.IsConnected()) {
    ws_.ftp.Disconnect();
    ws_.Log().Write("handoff", "Connection to server " + server + " successful");
    ui.SetStatusText("Server Connection Successful");
    ui.Pause(1000);
    ui.SetStatusText(readyText);
  } else {
    ws_.Log().Write("handoff", "Connection to server " + server + " failed");
    ui.ShowMessage("Connection to Server failed.");
    ui.SetStatusText("Server Connection Failed");
  }
}

void CallerHandoff::TestFtp() {
  // The test account is a setting of the installation, not part of the program.
  const IniFile settings(ZoneSettingsPath(ws_.state));
  // Only SERVER must exist; a missing UserName or Password is tried as empty text.
  if (!settings.ValueExists("FTPTEST", "SERVER")) {
    ws_.ui.ShowMessage("No test server is set up: section FTPTEST of " + settings.Path().string() +
                       " needs SERVER, UserName and Password.");
    return;
  }
  TestConnection(settings.ReadString("FTPTEST", "SERVER", ""), settings.ReadString("FTPTEST", "UserName", ""),
               settings.ReadString("FTPTEST", "Password", ""), "Ready");
}

}  // namespace wexa
