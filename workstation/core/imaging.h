#pragma once
// The imaging and viewer controls, as the workflow drives them. The real controls live outside the
// core (adapters/ and ui/); the operation names are the ones the maintainers know them by.
//
// Every operation may raise an error (any std::exception); callers catch it only where the workflow
// says so (scanner offline, recognition failure).

#include <filesystem>
#include <string>

namespace wexa {

// The scanning instance `Scan`: scanner access and the sheet feeder.
class ScanningControl {
 public:
  virtual ~ScanningControl() = default;

  virtual void PrepareScanner() = 0;              // first call of a scan run
  virtual void OpenScanner() = 0;                 // raises when no scanner is online
  virtual void SetScannerUiHidden(bool hidden) = 0;
  virtual void SetScanResolution(int dotsPerInch) = 0;
  virtual void SetScanOptionA(bool on) = 0;
  virtual void SetScanOptionB(bool on) = 0;
  virtual void SetScanOptionC(int value) = 0;
  virtual void SetScanOptionD(int value) = 0;
  // Above 0: a handle of the page just scanned, accepted by PageImaging::ImportScannedPage.
  // 0 or less: no further page (feeder empty or scan cancelled).
  virtual int AcquirePage(int mode) = 0;
  virtual void CloseScanner() = 0;                // ends a scan run
  virtual void ChooseScanner(int mode) = 0;       // the operator picks the scanner
};

// What the last recognition saw and chose, for the activity log and the tests.
struct RecognitionRecord {
  std::string rawText;     // the engine's text of each reading of the zone, in the order taken
  std::string chosenText;  // what RecognizeZone returned; empty when the zone was left unread
  float confidence = 0;    // confidence of the chosen text, 0-100 (its least certain character)
  std::string doubt;       // why the zone was left unread; empty when it was read
};

// The page-image instance `imaging`: image ids are positive integers naming images it holds.
class PageImaging {
 public:
  virtual ~PageImaging() = default;

  virtual int ImportScannedPage(int acquiredPage) = 0;
  virtual int LoadImageFile(const std::filesystem::path& path) = 0;
  virtual void SaveImageAsTiff(int imageId, const std::filesystem::path& path, int compression) = 0;
  // title and author go into the PDF's document information ("WexaImage", "Brantmoor LLC").
  virtual void SaveImageAsPdf(int imageId, const std::filesystem::path& path, int optionA,
                              int optionB, const std::string& title, const std::string& author) = 0;
  virtual void DiscardImage(int imageId) = 0;
  virtual void SetRecognitionZone(int left, int top, int width, int height) = 0;
  // Puts that zone of the current image on the clipboard, for a viewer's ViewClipboard.
  virtual void CopyZoneToClipboard(int left, int top, int width, int height) = 0;
  virtual void PrepareRecognition() = 0;
  // Recognises the zone set by SetRecognitionZone; raises an error when recognition fails.
  virtual std::string RecognizeZone(int mode, const std::filesystem::path& dataFolder,
                                    const std::string& characters) = 0;
  // Confidence of the last recognition; the workflow compares it with 85.
  virtual float RecognitionConfidence(int mode) = 0;
  // The record of the last RecognizeZone; empty when the control keeps none.
  virtual RecognitionRecord LastRecognition() const { return {}; }
};

// The viewer control: `pageViewer` on the main window, `clipViewer` in the OCR zone dialog.
class Viewer {
 public:
  virtual ~Viewer() = default;

  virtual void ViewClear() = 0;                   // drops the shown page and releases its file
  virtual void ViewFile(const std::filesystem::path& path, int mode) = 0;
  // Opens the file as ViewFile does, without showing it: raises what ViewFile would raise.
  virtual void CheckFile(const std::filesystem::path& path) = 0;
  virtual void ViewImage(int imageId) = 0;
  virtual void ViewClipboard() = 0;
  virtual void ViewRefresh() = 0;                 // follows each display operation
};

}  // namespace wexa
