/*
 * Derives every folder and file beside the program from programFolder with the / operator, so the
 * platform's separator is used; the text-files folder sits inside the scan folder.
 */
#include "core/working_state.h"

namespace wexa {

std::filesystem::path ScanFolder(const WorkingState& state) { return state.programFolder / "scan"; }
std::filesystem::path BackupFolder(const WorkingState& state) { return state.programFolder / "Backup"; }
std::filesystem::path TextFilesFolder(const WorkingState& state) { return ScanFolder(state) / "TextFiles"; }
std::filesystem::path OcrDataFolder(const WorkingState& state) { return state.programFolder / "OCR"; }
std::filesystem::path CallFilePath(const WorkingState& state) { return state.programFolder / "WexaCall.txt"; }
std::filesystem::path ZoneSettingsPath(const WorkingState& state) { return state.programFolder / "WexaImage.Ini"; }
// Takes any folder rather than the state, so it also names the settings file of a backup folder
// not yet in place.
std::filesystem::path BackupSettingsPath(const std::filesystem::path& backupFolder) { return backupFolder / "Wexa.ini"; }

}  // namespace wexa
