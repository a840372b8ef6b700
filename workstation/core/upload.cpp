#include "core/upload.h"

#include <ctime>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/backup_settings.h"
#include "core/complete_identifier.h"
#include "core/durable_file.h"
#include "core/forms_list.h"
#include "core/safe_name.h"
#include "core/secret_store.h"
#include "core/text.h"

namespace wexa {

namespace {

// Both list files are plain text, every line (the last one too) ended by CR LF.
void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const auto& line : lines) out << line << "\r\n";
  out.close();
  if (!out) throw std::runtime_error("Cannot write " + file.string());
}

// True when the file is on the disk.
bool Synced(const std::filesystem::path& file) {
  try {
    SyncFile(file);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

std::string Upload::TestRunName(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  const auto length = std::strftime(text, sizeof text, "Test%Y%m%d-%H%M%S", &local);
  return std::string(text, length);
}

void Upload::Send() {
  ws_.state.uploadList.clear();
  ws_.state.textFileLines.clear();
  if (ws_.pageList.Empty()) return;

  if (ws_.state.textFileName.empty()) {
    if (ws_.ui.AskYesNo("Text File Name is Blank, Do you want to run test?") != Answer::Yes) return;
    ws_.state.textFileName = TestRunName(now_());
  }
  if (!CheckPages()) return;
  // The batch name becomes a folder and file names here and on the server.
  if (const auto problem = FileNameProblem(ws_.state.textFileName)) {
    ws_.ui.ShowMessage("The text file name \"" + ws_.state.textFileName + "\" cannot be used: " + *problem + ".");
    return;
  }
  // Sealed before anything is written: a key that cannot be used stops the upload with nothing changed.
  std::string storedPassword;
  try {
    storedPassword = SecretStore(ws_.Secrets()).Seal(ws_.state.password);
  } catch (const KeyFileError& error) {
    ws_.ui.SetStatusText("Upload Stopped");
    ws_.ui.ShowMessage(error.what());
    return;
  }

  ws_.ui.SetStatusText("Creating Backup...");
  ws_.ui.ProcessMessages();
  if (!WriteBackup(BackupFolder(ws_.state) / ws_.state.textFileName, storedPassword)) return;

  if (ws_.state.server.empty()) {
    ws_.ui.ShowMessage(ws_.state.server + " Invalid.");
    ws_.ui.SetStatusText("Server Name is Blank...");
    return;
  }

  const auto& state = ws_.state;
  ws_.Log().Write("upload", "Sending batch " + state.textFileName + " (" + std::to_string(state.uploadList.size()) +
                                " pages) to server " + state.server + ", folder " + state.ftpPath);
  bool complete = false;
  try {
    complete = Transfer();
  } catch (const FtpCancelled& cancelled) {
    DisconnectAfterStop();
    ws_.Log().Write("upload", std::string("Cancelled: ") + cancelled.what() + "; nothing removed");
    ws_.ui.SetStatusText("Transfer Cancelled");
    return;
  } catch (const std::exception& error) {
    ws_.ui.SetStatusText("Transfer Failed");
    DisconnectAfterStop();
    ws_.Log().Write("upload", std::string("Stopped: ") + error.what() + "; nothing removed");
    throw;
  } catch (...) {
    ws_.ui.SetStatusText("Transfer Failed");
    DisconnectAfterStop();
    throw;
  }
  if (complete) Finish();
}

void Upload::DisconnectAfterStop() {
  // A client still connected refuses the next connection: close it so the operator can send again.
  try {
    ws_.ftp.Disconnect();
  } catch (...) {
  }
}

bool Upload::CheckPages() {
  for (std::size_t i = 0; i < ws_.pageList.Count(); ++i) {
    auto identifier = ws_.pageList.IdentifierAt(i);
    // A name without its number, court, pool or page would file the form under the wrong record.
    if (ContainsText(identifier, "ERR") || !IsCompleteIdentifier(identifier, ws_.state.courtCaption, ws_.state.poolCaption)) {
      ws_.ui.ShowMessage("You need to fix errors first.");
      ws_.pageList.Select(i);
      FormsList(ws_).ShowSelected();
      return false;
    }
    ws_.state.uploadList.push_back(std::move(identifier));
  }
  return true;
}

bool Upload::WriteBackup(const std::filesystem::path& backupFolder, const std::string& storedPassword) {
  const auto& state = ws_.state;
  // The new backup is written whole into a fresh folder beside the old one and takes its place
  // only when complete, so that it holds exactly this batch: a form deleted since the last upload
  // does not come back with it, and a failure leaves the last complete backup. ".." is in no batch
  // name, so neither folder can be another batch's.
  auto fresh = backupFolder;
  fresh += "..new";
  auto previous = backupFolder;
  previous += "..old";
  std::error_code error;
  std::filesystem::remove_all(fresh, error);
  std::filesystem::create_directories(fresh, error);
  if (!std::filesystem::is_directory(fresh, error)) {
    ws_.ui.ShowMessage("Could not create Backup folder: " + backupFolder.string());
    return false;
  }

  WriteBackupSettings(ws_.ui, fresh,
          BackupSettings{state.server, state.userName, storedPassword, state.ftpPath, DateTimeText(now_())});
  bool complete = std::filesystem::is_regular_file(BackupSettingsPath(fresh), error);

  const auto scanPath = ScanFolder(state) / "";
  for (const auto& identifier : state.uploadList) {
    const auto fileName = identifier + ".pdf";
    ws_.ui.SetStatusText("Backing Up Files..." + fileName);
    const auto copy = fresh / fileName;
    bool copied = false;
    if (std::filesystem::exists(scanPath / fileName, error)) {
      copied = std::filesystem::copy_file(scanPath / fileName, copy, std::filesystem::copy_options::overwrite_existing,
                                          error) &&
               Synced(copy);
    } else {
      ws_.ui.ShowMessage(scanPath.string() + fileName + " Source File not Found.");
    }
    if (!copied) {
      // A copy that cannot be forced to the disk is not trusted to be there.
      std::filesystem::remove(copy, error);
      ws_.ui.ShowMessage(copy.string() + " Error Creating Backup File.");
      complete = false;
    }
    ws_.ui.ProcessMessages();
  }

  const auto listFile = fresh / state.textFileName;
  try {
    WriteLines(listFile, state.uploadList);
    SyncFile(listFile);
  } catch (const std::exception&) {
    // Reported below, as every file the program writes is judged by its presence.
    std::filesystem::remove(listFile, error);
  }
  if (!std::filesystem::exists(listFile, error)) {
    ws_.ui.ShowMessage(listFile.string() + " Error Creating text File.");
    complete = false;
  }

  if (!complete) {
    // The operator has been told what is missing; the last complete backup stays in place.
    std::filesystem::remove_all(fresh, error);
    ws_.Log().Write("upload", "Backup of batch " + state.textFileName + " incomplete; " + backupFolder.string() +
                                  " left as it was");
    return true;
  }
  try {
    SyncFolder(fresh);
    std::filesystem::remove_all(previous);
    const bool replacing = std::filesystem::exists(backupFolder);
    if (replacing) std::filesystem::rename(backupFolder, previous);
    std::filesystem::rename(fresh, backupFolder);
    SyncFolder(backupFolder.parent_path());
    if (replacing) std::filesystem::remove_all(previous);
  } catch (const std::filesystem::filesystem_error& failure) {
    ws_.ui.ShowMessage("Could not create Backup folder: " + backupFolder.string() + " (" + failure.code().message() +
                       ")");
    return false;
  } catch (const std::system_error& failure) {
    ws_.ui.ShowMessage("Could not create Backup folder: " + backupFolder.string() + " (" + failure.what() + ")");
    return false;
  }
  ws_.Log().Write("upload", "Backed up batch " + state.textFileName + " (" + std::to_string(state.uploadList.size()) +
                                " pages) in " + backupFolder.string());
  return true;
}

bool Upload::Transfer() {
  auto& state = ws_.state;
  ws_.ui.SetStatusVisible(true);
  ws_.ui.SetStatusText("Connecting...");
  ws_.ftp.Connect(state.server, state.userName, state.password);
  ws_.ui.ProcessMessages();
  if (!ws_.ftp.IsConnected()) ws_.ftp.Connect(state.server, state.userName, state.password);
  if (!ws_.ftp.IsConnected()) {
    ws_.ui.ShowMessage("Connection Error");
    ws_.ui.SetStatusText("Connection Error");
    return false;
  }

  ws_.ui.SetStatusText("Creating List...");
  ws_.ui.ProcessMessages();
  ws_.ftp.ChangeDirectory(state.ftpPath);
  ws_.ui.ProcessMessages();

  return SendPdfs() && SendTextFile();
}

bool Upload::SendPdfs() {
  ws_.ui.SetStatusText("Transferring Files...");
  ws_.ui.ProcessMessages();
  const auto scanFolder = ScanFolder(ws_.state);
  std::vector<std::string> mismatches;
  for (const auto& identifier : ws_.state.uploadList) {
    const auto fileName = identifier + ".pdf";
    ws_.ui.SetStatusText("Transferring PDFs..." + fileName);
    std::error_code error;
    // A page without its PDF is named in both list files but has nothing to send.
    if (std::filesystem::exists(scanFolder / fileName, error)) {
      ws_.ftp.Store(scanFolder / fileName, fileName);
      if (auto mismatch = SizeMismatch(scanFolder / fileName, fileName)) mismatches.push_back(std::move(*mismatch));
    }
    ws_.ui.ProcessMessages();
  }
  if (mismatches.empty()) return true;
  StopIncomplete(mismatches);
  return false;
}

bool Upload::SendTextFile() {
  auto& state = ws_.state;
  const auto folder = TextFilesFolder(state);
  const auto remoteName = state.textFileName + ".txt";
  const auto localFile = folder / remoteName;
  // The server sees the batch grow: the text file is sent once per page, one line longer each time.
  for (const auto& identifier : state.uploadList) {
    state.textFileLines.push_back(identifier);
    std::filesystem::create_directories(folder);
    WriteLines(localFile, state.textFileLines);
    ws_.ui.SetStatusText("Transferring Text File..." + remoteName);
    ws_.ui.ProcessMessages();
    ws_.ftp.Store(localFile, remoteName);
    if (auto mismatch = SizeMismatch(localFile, remoteName)) {
      StopIncomplete({std::move(*mismatch)});
      return false;
    }
  }
  return true;
}

std::optional<std::string> Upload::SizeMismatch(const std::filesystem::path& localFile, const std::string& remoteName) {
  const auto localSize = std::filesystem::file_size(localFile);
  std::string outcome = remoteName + " (" + std::to_string(localSize) + " bytes sent, ";
  std::optional<std::uint64_t> remoteSize;
  try {
    remoteSize = ws_.ftp.Size(remoteName);
    outcome += std::to_string(*remoteSize) + " bytes on the server)";
  } catch (const FtpCancelled&) {
    throw;
  } catch (const FtpError&) {
    // A refusal leaves the connection for the next file; a connection that went is the stop itself.
    if (!ws_.ftp.IsConnected()) throw;
    outcome += "the server reports no size)";
  }
  const bool whole = remoteSize == localSize;
  ws_.Log().Write("upload", std::string(whole ? "Stored " : "Stored incomplete: ") + outcome);
  if (whole) return std::nullopt;
  return outcome;
}

void Upload::StopIncomplete(const std::vector<std::string>& mismatches) {
  std::string text = "The transfer is not complete. These files did not arrive whole on the server:";
  for (const auto& mismatch : mismatches) text += "\r\n" + mismatch;
  text += "\r\nNothing has been removed; save the forms to the system again.";
  ws_.ftp.Disconnect();
  ws_.Log().Write("upload", "Transfer incomplete; nothing removed");
  ws_.ui.SetStatusText("Transfer Incomplete");
  ws_.ui.ShowMessage(text);
}

void Upload::Finish() {
  ws_.ui.SetStatusText("Transfer Finished");
  ws_.ui.SetStatusVisible(false);
  ws_.ftp.Disconnect();
  ws_.Log().Write("upload", "Transfer completed: batch " + ws_.state.textFileName + " on server " + ws_.state.server);
  ws_.pageList.Clear();
  ws_.ui.ShowMessage("Transfer Completed");
  ws_.state.textFileName.clear();
  ws_.state.server.clear();
  ws_.ui.SetStatusText("Ready");
  ws_.ui.Pause(2000);
  ws_.ui.CloseMainWindow();
}

}  // namespace wexa
