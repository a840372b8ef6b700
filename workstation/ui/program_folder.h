#pragma once
// Where WexaImage keeps what the design places beside the program: the zone settings
// "WexaImage.Ini", the call file "WexaCall.txt", the scan, backup and OCR folders and the key of the
// stored FTP password.
//
// Run from a build tree or from a folder of its own (a copied program, the demonstration), the
// program keeps them in its own folder, as designed. An installed program may not write beside
// itself (not even when root could), so it keeps them in the user's data folder:
//   $XDG_DATA_HOME/WexaImage, or $HOME/.local/share/WexaImage when XDG_DATA_HOME is unset or not
//   an absolute path (as the XDG base directory rules say).
// A program counts as installed when the installation's data folder exists at its place relative
// to the program's folder (share/wexaimage beside bin/); a program whose folder it cannot write
// to is treated the same way.
//
// The user's folder is created readable by its owner only (it holds call lines with passwords and
// the password key). Every file and folder of the installation's template, "program-folder" in its
// data folder, that the user's folder lacks is copied into it at each start: the default settings
// (the folder feeder on the folder "feeder") and that folder. What is there already is never
// touched.

#include <filesystem>
#include <string>

namespace wexa::ui {

struct ProgramFolderInputs {
  std::filesystem::path programFile;        // the running program, absolute
  std::filesystem::path installedDataFolder;  // relative to the program's folder
  std::string xdgDataHome;                  // the environment's values; empty when unset
  std::string home;
};

// The program folder, prepared for use. Raises std::runtime_error when the user's folder is
// needed but neither variable names one, or it cannot be created.
std::filesystem::path PrepareProgramFolder(const ProgramFolderInputs& inputs);

// The same for this process: its environment and the installation's layout.
std::filesystem::path PrepareProgramFolder(const std::filesystem::path& programFile);

}  // namespace wexa::ui
