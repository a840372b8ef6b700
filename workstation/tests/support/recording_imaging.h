#pragma once
// Stand-ins for the imaging and viewer controls. They log every operation ("scanner.OpenScanner",
// "imaging.SaveImageAsPdf 3 <path>", "clipViewer.ViewClipboard") and behave as far as the workflow
// relies on them: the scanner delivers a scripted list of pages, images have ids, saved pages are
// real files (whose bytes name the page), recognition answers scripted texts or errors.

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/imaging.h"
#include "support/call_log.h"

namespace wexa::testing {

class RecordingScanner : public ScanningControl {
 public:
  explicit RecordingScanner(CallLog& log) : log_(log) {}

  // Pages in the feeder, as the values AcquirePage returns (each above 0); empty feeder: 0.
  std::deque<int> feeder;
  bool offline = false;  // OpenScanner raises

  void PrepareScanner() override;
  void OpenScanner() override;
  void SetScannerUiHidden(bool hidden) override;
  void SetScanResolution(int dotsPerInch) override;
  void SetScanOptionA(bool on) override;
  void SetScanOptionB(bool on) override;
  void SetScanOptionC(int value) override;
  void SetScanOptionD(int value) override;
  int AcquirePage(int mode) override;
  void CloseScanner() override;
  void ChooseScanner(int mode) override;

 private:
  CallLog& log_;
};

class RecordingPageImaging : public PageImaging {
 public:
  explicit RecordingPageImaging(CallLog& log) : log_(log) {}

  // Answers of RecognizeZone in order; nothing stands for a recognition error. When the queue is
  // empty recognition raises.
  std::deque<std::optional<std::string>> recognizedTexts;
  float confidence = 90.0f;

  // Images held, by id: the text that a saved file of the image contains.
  std::map<int, std::string> images;
  int currentImage = 0;

  int ImportScannedPage(int acquiredPage) override;
  int LoadImageFile(const std::filesystem::path& path) override;
  void SaveImageAsTiff(int imageId, const std::filesystem::path& path, int compression) override;
  void SaveImageAsPdf(int imageId, const std::filesystem::path& path, int optionA, int optionB,
                      const std::string& title, const std::string& author) override;
  void DiscardImage(int imageId) override;
  void SetRecognitionZone(int left, int top, int width, int height) override;
  void CopyZoneToClipboard(int left, int top, int width, int height) override;
  void PrepareRecognition() override;
  std::string RecognizeZone(int mode, const std::filesystem::path& dataFolder,
                            const std::string& characters) override;
  float RecognitionConfidence(int mode) override;

 private:
  int NewImage(std::string content);
  const std::string& ImageContent(int imageId) const;
  void WriteImageFile(const std::filesystem::path& path, const std::string& content) const;

  CallLog& log_;
  int nextImageId_ = 1;
};

class RecordingViewer : public Viewer {
 public:
  RecordingViewer(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}

  void ViewClear() override;
  void ViewFile(const std::filesystem::path& path, int mode) override;
  // Reads a file as a PDF when it is there and starts as one ("%PDF-"); not recorded.
  void CheckFile(const std::filesystem::path& path) override;
  void ViewImage(int imageId) override;
  void ViewClipboard() override;
  void ViewRefresh() override;

  // Runs after a ViewFile is recorded; it may raise as the viewer does on a file it cannot show.
  std::function<void(const std::filesystem::path&)> onViewFile;

 private:
  CallLog& log_;
  std::string name_;
};

}  // namespace wexa::testing
