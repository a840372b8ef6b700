/*
 * Restores a batch of scanned pages from a backup folder into an empty page list. Recover runs
 * three stages in order: ReadBatch parses the folder's list file and checks every listed PDF and
 * the optional FTP settings, PlacePdfs copies the PDFs into the scan folder under a passing name
 * and renames them, and Apply fills the page list, FTP state and captions. Any stage that fails
 * reports through Refuse and stops the later ones, so the page list and settings change only once
 * every PDF is in place. RemoveLeftoverCopies clears the passing-name copies an interrupted
 * recovery left behind.
 */
#include "core/backup_recovery.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/durable_file.h"
#include "core/forms_list.h"
#include "core/ini_file.h"
#include "core/page_files.h"
#include "core/secret_store.h"
#include "core/text.h"

namespace wexa {

namespace {

// Beside its final name while the batch is being copied.
constexpr std::string_view kCopySuffix = ".restoring";

}  // namespace

void BackupRecovery::Recover() {
  // Recovery only fills an empty list, so restored pages never mix with pages already listed.
  if (!ws_.pageList.Empty()) return;
  const auto chosen = ws_.ui.BrowseForFolder(BackupFolder(ws_.state));
  if (!chosen) return;
  const auto batch = ReadBatch(*chosen);
  // PlacePdfs runs only after the whole batch has been checked, and Apply only after every PDF is
  // in place, so a refusal leaves the page list and workstation state untouched.
  if (!batch || !PlacePdfs(*batch)) return;
  Apply(*batch);
}

// Removes only files ending with the passing suffix; a file that cannot be removed stays without a
// message, and only successful removals are logged.
void BackupRecovery::RemoveLeftoverCopies(Workstation& ws) {
  const auto scanFolder = ScanFolder(ws.state);
  for (const auto& name : FileNamesEndingWith(scanFolder, kCopySuffix)) {
    std::error_code error;
    if (std::filesystem::remove(scanFolder / name, error))
      ws.Log().Write("recovery", "Removed " + name + ", left by a recovery that did not finish");
  }
}

void BackupRecovery::Refuse(const std::string& problem) {
  ws_.ui.ShowMessage(problem + " Nothing was restored.");
}

std::optional<BackupRecovery::Batch> BackupRecovery::ReadBatch(const BrowsedFolder& folder) {
  // The upload writes the list file under the batch name; a folder without it is no backup.
  const auto listFile = folder.path / folder.displayName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(listFile, error)) {
    Refuse(folder.path.string() + " is not a backup folder: its list file " + listFile.string() + " is missing.");
    return std::nullopt;
  }
  std::ifstream in(listFile, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // Reading to the end sets the fail bit together with eof, so only a failure other than reaching
  // the end counts as an unreadable file.
  if (!in && !in.eof()) {
    Refuse("The list file " + listFile.string() + " cannot be read.");
    return std::nullopt;
  }

  Batch batch{folder, {}, std::nullopt};
  // One identifier a line, each line ended by CR LF (a bare LF is taken as well).
  std::size_t start = 0;
  // For "A\r\nB\r\n" this yields "A" and "B" and stops because start reaches the size; a last line
  // without a newline is kept; "A\r\n\r\nB" is refused for its empty line.
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    auto line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    if (line.empty()) {
      Refuse("The list file " + listFile.string() + " holds an empty line; it is damaged.");
      return std::nullopt;
    }
    batch.identifiers.push_back(std::move(line));
    start = end + 1;
  }
  // Only an empty file reaches here, since any other text yields at least one line or is refused.
  if (batch.identifiers.empty()) {
    Refuse("The list file " + listFile.string() + " lists no page.");
    return std::nullopt;
  }
  if (auto problem = PagesProblem(batch)) {
    Refuse(*problem);
    return std::nullopt;
  }

  const auto settingsFile = BackupSettingsPath(folder.path);
  // The settings file is optional: when absent, or when its existence cannot be checked, settings
  // stay empty and Apply keeps the current FTP settings.
  if (std::filesystem::exists(settingsFile, error)) {
    std::string problem;
    batch.settings = ReadBackupSettings(settingsFile, problem);
    if (!batch.settings) {
      Refuse(problem);
      return std::nullopt;
    }
  }
  return batch;
}

// Gathers every problem of the batch into one message instead of stopping at the first; a repeated
// identifier is reported once per repetition and its PDF is checked only on its first appearance.
std::optional<std::string> BackupRecovery::PagesProblem(const Batch& batch) {
  std::vector<std::string> repeated, missing, unreadable;
  std::vector<std::string> seen;
  for (const auto& identifier : batch.identifiers) {
    if (std::find(seen.begin(), seen.end(), identifier) != seen.end()) {
      repeated.push_back(identifier);
      continue;
    }
    seen.push_back(identifier);
    const auto pdf = batch.folder.path / (identifier + ".pdf");
    std::error_code error;
    if (!std::filesystem::is_regular_file(pdf, error)) {
      missing.push_back(pdf.filename().string());
      continue;
    }
    try {
      ws_.pageViewer.CheckFile(pdf);
    } catch (const std::exception& failure) {
      unreadable.push_back(pdf.filename().string() + " (" + failure.what() + ")");
    }
  }
  if (repeated.empty() && missing.empty() && unreadable.empty()) return std::nullopt;
  auto join = [](const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
  };
  std::string problem = "The backup " + batch.folder.path.string() + " does not hold the batch its list file " +
                        (batch.folder.path / batch.folder.displayName).string() + " names:";
  if (!repeated.empty()) problem += " listed twice: " + join(repeated) + ";";
  if (!missing.empty()) problem += " missing: " + join(missing) + ";";
  if (!unreadable.empty()) problem += " cannot be read: " + join(unreadable) + ";";
  // Turns the last section's ';' into a full stop; at least one section is present because the
  // all-empty case returned above.
  problem.back() = '.';
  return problem;
}

std::optional<BackupRecovery::FtpSettings> BackupRecovery::ReadBackupSettings(const std::filesystem::path& settingsFile,
                                                                             std::string& problem) {
  try {
    const IniFile settings(settingsFile);
    FtpSettings read{settings.ReadString("FTP", "SERVER", ""), settings.ReadString("FTP", "UserName", ""), "",
                     settings.ReadString("FTP", "FTPPATH", "")};
    // Backups written before the password was protected hold it in plain text.
    const auto stored = settings.ReadString("FTP", "Password", "");
    // Any value that is not sealed, the empty default included, is taken as the password itself.
    if (!SecretStore::IsSealed(stored)) {
      read.password = stored;
      return read;
    }
    // Building the store can throw KeyFileError, which is turned into the problem text below.
    const SecretStore store(ws_.Secrets());
    if (auto password = store.Open(stored)) {
      read.password = std::move(*password);
      return read;
    }
    problem = "The FTP password in " + settingsFile.string() +
              " was protected on another workstation, or is damaged, and cannot be read with the key file " +
              store.KeyFile().string() + ".";
  } catch (const IniFileError& error) {
    problem = error.what();
  } catch (const KeyFileError& error) {
    problem = error.what();
  }
  return std::nullopt;
}

bool BackupRecovery::PlacePdfs(const Batch& batch) {
  const auto scanFolder = ScanFolder(ws_.state);
  std::error_code error;
  std::filesystem::create_directories(scanFolder, error);
  std::vector<std::filesystem::path> copies;
  auto removeCopies = [&copies] {
    std::error_code ignored;
    for (const auto& copy : copies) std::filesystem::remove(copy, ignored);
  };
  // Copied under a passing name first and forced to the disk, so that a failure leaves the scan
  // folder's files alone and a page that is listed has its whole PDF.
  for (const auto& identifier : batch.identifiers) {
    const auto name = identifier + ".pdf";
    // For identifier "A" the copy is "A.pdf.restoring" in the scan folder, overwriting a leftover
    // of that name.
    const auto copy = scanFolder / (name + std::string(kCopySuffix));
    // Recorded before copying so that a half-written copy of this page is removed as well.
    copies.push_back(copy);
    std::string cause;
    if (!std::filesystem::copy_file(batch.folder.path / name, copy, std::filesystem::copy_options::overwrite_existing,
                                    error)) {
      cause = error.message();
    } else {
      try {
        SyncFile(copy);
      } catch (const std::system_error& failure) {
        cause = failure.what();
      }
    }
    if (!cause.empty()) {
      // Removes every copy made so far, this page's included, so no passing-name file is left.
      removeCopies();
      Refuse("Could not copy " + (batch.folder.path / name).string() + " into " + scanFolder.string() + ": " + cause +
             ".");
      return false;
    }
  }
  // copies and identifiers share their index, so each copy gets its own page's final name.
  for (std::size_t i = 0; i < copies.size(); ++i) {
    // A rename within one folder does not fail for want of room; should it fail all the same, the
    // page is listed and viewing it reports its missing PDF.
    std::filesystem::rename(copies[i], scanFolder / (batch.identifiers[i] + ".pdf"), error);
  }
  try {
    SyncFolder(scanFolder);
  } catch (const std::system_error&) {
    // The pages are in place for this run; only their survival of a power cut is in doubt.
  }
  return true;
}

void BackupRecovery::Apply(const Batch& batch) {
  auto& state = ws_.state;
  // Pages are appended in list-file order.
  for (const auto& identifier : batch.identifiers) ws_.pageList.Append(PageList::EntryFor(identifier));
  if (batch.settings) {
    state.server = batch.settings->server;
    state.userName = batch.settings->userName;
    state.password = batch.settings->password;
    state.ftpPath = batch.settings->ftpPath;
  }
  state.textFileName = batch.folder.displayName;
  // The captions come from the last listed identifier only; ReadBatch guarantees there is one.
  const auto& lastIdentifier = batch.identifiers.back();
  state.courtCaption = CopyText(lastIdentifier, 1, 2);
  state.poolCaption = CopyText(lastIdentifier, 4, 7);
  ws_.Log().Write("recovery", "Restored batch " + state.textFileName + " from " + batch.folder.path.string() + ": " +
                                  std::to_string(batch.identifiers.size()) + " pages, server " + state.server +
                                  ", folder " + state.ftpPath);

  // The batch is in whole; a page the viewer cannot show now is that page's error.
  try {
    // A failure here is shown as a message but the batch stays applied.
    FormsList(ws_).ShowSelected();
  } catch (const std::exception& failure) {
    ws_.ui.ShowMessage(failure.what());
  }
  ws_.ui.Pause(1000);
  ws_.ui.SetStatusText("Ready");
  ws_.pageViewer.ViewClear();
  ws_.ui.ProcessMessages();
}

}  // namespace wexa
