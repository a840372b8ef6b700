/*
 * Chooses where the program keeps its files. That is its own folder when no installation data
 * folder sits beside it and it can write there; otherwise it is a per-user folder under the XDG
 * data home, created for the owner only and topped up from the installation's template. The
 * one-argument overload fills the inputs from the environment and WEXA_DATA_FROM_PROGRAM.
 */
#include "program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace wexa::ui {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUserFolderName = "WexaImage";
constexpr const char* kTemplateFolderName = "program-folder";

fs::path UserDataHome(const ProgramFolderInputs& inputs) {
  // A relative XDG_DATA_HOME is ignored and the HOME fallback is used instead.
  if (!inputs.xdgDataHome.empty() && fs::path(inputs.xdgDataHome).is_absolute()) return inputs.xdgDataHome;
  if (!inputs.home.empty()) return fs::path(inputs.home) / ".local" / "share";
  throw std::runtime_error(
      "WexaImage is installed and keeps its settings and scans in the user's data folder, but neither "
      "XDG_DATA_HOME nor HOME is set.");
}

fs::path PrepareUserFolder(const ProgramFolderInputs& inputs, const fs::path& installedData) {
  const fs::path folder = UserDataHome(inputs) / kUserFolderName;
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    fs::create_directories(folder, error);
    if (error)
      throw std::runtime_error("The folder " + folder.string() + " for WexaImage's settings and scans could not be created: " +
                               error.message());
    // The owner-only mode applies only to a folder created here and only to the last component;
    // parents keep their default mode.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  }
  const fs::path templateFolder = installedData / kTemplateFolderName;
  // skip_existing leaves the user's files as they are. This overload has no error code, so a
  // failed copy throws std::filesystem::error.
  if (fs::is_directory(templateFolder, error))
    fs::copy(templateFolder, folder, fs::copy_options::recursive | fs::copy_options::skip_existing);
  return folder;
}

}  // namespace

fs::path PrepareProgramFolder(const ProgramFolderInputs& inputs) {
  const fs::path own = inputs.programFile.parent_path();
  // Example: program /usr/bin/wexa with data folder ../share/wexaimage gives /usr/share/wexaimage.
  const fs::path installedData = (own / inputs.installedDataFolder).lexically_normal();
  std::error_code error;
  const bool installed = fs::is_directory(installedData, error);
  // access tests write permission for the real user id.
  if (!installed && ::access(own.c_str(), W_OK) == 0) return own;
  return PrepareUserFolder(inputs, installedData);
}

fs::path PrepareProgramFolder(const fs::path& programFile) {
  auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  return PrepareProgramFolder({.programFile = programFile,
                               .installedDataFolder = WEXA_DATA_FROM_PROGRAM,
                               .xdgDataHome = variable("XDG_DATA_HOME"),
                               .home = variable("HOME")});
}

}  // namespace wexa::ui
