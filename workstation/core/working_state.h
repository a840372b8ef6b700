#pragma once
// The main window's working state: what the hand-off leaves for scanning, numbering and upload, and
// the captions and switches of the main window that the workflow reads and sets. Texts start empty,
// numbers at 0. The windows display these values; the flows change them.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/imaging.h"

namespace wexa {

// How the last first page of a free scan was named, for the activity log and the tests.
struct FirstPageReading {
  RecognitionRecord recognition;  // the recognition control's own record
  std::string recognized;         // the zone text the reading started from
  std::string name;               // the identifier the page was stored under
  std::string verdict;            // "read", or why the page got an error name
  bool bySymbol = false;          // named (or confirmed) by its identifier symbol
};

struct WorkingState {
  // Folder of the program file; every path of the program starts with it.
  std::filesystem::path programFolder;

  // FTP settings and batch of the current call.
  std::string server;
  std::string userName;
  std::string password;
  std::string ftpPath;
  std::string textFileName;   // batch name, without ".TXT"

  // Captions of the status panel. Court and pool codes are held here and nowhere else: scanning
  // builds every identifier from them.
  std::string courtCaption;
  std::string poolCaption;
  std::string pageCaption = "0";

  int currentImageId = 0;     // image of `imaging` last scanned or loaded
  std::string pageBase;       // identifier of the last first page without its last character
  std::string pageChar;       // and that character
  int errorCounter = 0;       // numbering of unread first pages
  bool recognitionFailed = false;
  FirstPageReading lastFirstPage;

  // Identifier symbols (zones with "Read identifier symbol"): what the last search on a first page
  // found, for the zone dialog; the first pages named by their symbol, for the forms list's mark;
  // whether the form whose first page was turned upright needs its second page turned too; and
  // whether the operator has been told that the reader library is missing (once a program run).
  std::string lastSymbolSearch;
  std::set<std::string> pagesNamedBySymbol;
  bool turnSecondPage = false;
  bool symbolReaderMissingReported = false;

  std::vector<std::string> callLines;      // the call file, as last read
  std::vector<std::string> uploadList;     // identifiers of the upload in progress
  std::vector<std::string> textFileLines;  // lines of the batch text file being sent

  // Main window switches.
  bool toolbarEnabled = false;             // `toolbar`, enabled by the first hand-off
  bool showScannerInterface = false;       // check of the Tools menu entry "Show Scanner Interface"
  bool closeTimerEnabled = false;              // closes the main window 1000 ms after it is enabled
  bool handoffTimerEnabled = false;              // runs the first hand-off 3000 ms after the window shows
};

// Files and folders beside the program. The names are the system's own; the separator is the
// platform's.
std::filesystem::path ScanFolder(const WorkingState& state);        // "scan"
std::filesystem::path BackupFolder(const WorkingState& state);      // "Backup"
std::filesystem::path TextFilesFolder(const WorkingState& state);   // "scan" / "TextFiles"
std::filesystem::path OcrDataFolder(const WorkingState& state);     // "OCR"
std::filesystem::path CallFilePath(const WorkingState& state);      // "WexaCall.txt"
std::filesystem::path ZoneSettingsPath(const WorkingState& state);  // "WexaImage.Ini"
// The backup settings file inside a backup folder: "Wexa.ini".
std::filesystem::path BackupSettingsPath(const std::filesystem::path& backupFolder);

}  // namespace wexa
