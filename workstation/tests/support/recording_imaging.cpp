#include "support/recording_imaging.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace wexa::testing {

namespace {
// Booleans are logged as 1 or 0, as in "scanner.SetScanOptionA 1".
std::string Flag(bool on) { return on ? "1" : "0"; }
}  // namespace

void RecordingScanner::PrepareScanner() { log_.Add("scanner.PrepareScanner"); }

void RecordingScanner::OpenScanner() {
  log_.Add("scanner.OpenScanner");
  // Logged before raising, so the log shows the attempt even when offline.
  if (offline) throw std::runtime_error("No scanner is online");
}

void RecordingScanner::SetScannerUiHidden(bool hidden) { log_.Add("scanner.SetScannerUiHidden " + Flag(hidden)); }
void RecordingScanner::SetScanResolution(int dotsPerInch) { log_.Add("scanner.SetScanResolution " + std::to_string(dotsPerInch)); }
void RecordingScanner::SetScanOptionA(bool on) { log_.Add("scanner.SetScanOptionA " + Flag(on)); }
void RecordingScanner::SetScanOptionB(bool on) { log_.Add("scanner.SetScanOptionB " + Flag(on)); }
void RecordingScanner::SetScanOptionC(int value) { log_.Add("scanner.SetScanOptionC " + std::to_string(value)); }
void RecordingScanner::SetScanOptionD(int value) { log_.Add("scanner.SetScanOptionD " + std::to_string(value)); }

int RecordingScanner::AcquirePage(int mode) {
  int page = 0;
  // An empty feeder answers 0, logged as "-> 0", which ImportScannedPage rejects.
  if (!feeder.empty()) {
    page = feeder.front();
    feeder.pop_front();
  }
  log_.Add("scanner.AcquirePage " + std::to_string(mode) + " -> " + std::to_string(page));
  return page;
}

void RecordingScanner::CloseScanner() { log_.Add("scanner.CloseScanner"); }
void RecordingScanner::ChooseScanner(int mode) { log_.Add("scanner.ChooseScanner " + std::to_string(mode)); }

int RecordingPageImaging::NewImage(std::string content) {
  // Ids rise from 1 and are never reused, even after DiscardImage; the new image also becomes
  // currentImage.
  const int id = nextImageId_++;
  images[id] = std::move(content);
  currentImage = id;
  return id;
}

const std::string& RecordingPageImaging::ImageContent(int imageId) const {
  const auto found = images.find(imageId);
  // An unknown or discarded id raises.
  if (found == images.end()) throw std::runtime_error("no image with id " + std::to_string(imageId));
  return found->second;
}

void RecordingPageImaging::WriteImageFile(const std::filesystem::path& path, const std::string& content) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // The stream state is checked after writing, so failing to open or to write both raise.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

int RecordingPageImaging::ImportScannedPage(int acquiredPage) {
  // Raises before logging or creating an image, so importing the 0 of an empty feeder leaves no
  // import in the log.
  if (acquiredPage <= 0) throw std::runtime_error("no scanned page " + std::to_string(acquiredPage));
  // For example, acquired page 4 becomes the image text "page 4", which SaveImageAsPdf writes as
  // "PDF page 4".
  const int id = NewImage("page " + std::to_string(acquiredPage));
  log_.Add("imaging.ImportScannedPage " + std::to_string(acquiredPage) + " -> " + std::to_string(id));
  return id;
}

int RecordingPageImaging::LoadImageFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file raises before anything is logged.
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  // The file's bytes become the image text: loading a file holding "PDF page 4" and saving it
  // again as PDF writes "PDF PDF page 4".
  const int id = NewImage(content.str());
  log_.Add("imaging.LoadImageFile " + path.string() + " -> " + std::to_string(id));
  return id;
}

void RecordingPageImaging::SaveImageAsTiff(int imageId, const std::filesystem::path& path, int compression) {
  // Logged before the id is checked, so saving an unknown id appears in the log and then raises.
  log_.Add("imaging.SaveImageAsTiff " + std::to_string(imageId) + " " + path.string() + " " +
           std::to_string(compression));
  WriteImageFile(path, "TIFF " + ImageContent(imageId));
}

void RecordingPageImaging::SaveImageAsPdf(int imageId, const std::filesystem::path& path, int optionA, int optionB,
                                          const std::string& title, const std::string& author) {
  log_.Add("imaging.SaveImageAsPdf " + std::to_string(imageId) + " " + path.string() + " " +
           std::to_string(optionA) + " " + std::to_string(optionB) + " " + title + " " + author);
  WriteImageFile(path, "PDF " + ImageContent(imageId));
}

void RecordingPageImaging::DiscardImage(int imageId) {
  log_.Add("imaging.DiscardImage " + std::to_string(imageId));
  // erase returns 0 for an unknown id, so discarding the same image twice raises on the second
  // call, after logging it.
  if (images.erase(imageId) == 0) throw std::runtime_error("no image with id " + std::to_string(imageId));
}

void RecordingPageImaging::SetRecognitionZone(int left, int top, int width, int height) {
  log_.Add("imaging.SetRecognitionZone " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(width) + " " + std::to_string(height));
}

void RecordingPageImaging::CopyZoneToClipboard(int left, int top, int width, int height) {
  log_.Add("imaging.CopyZoneToClipboard " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(width) + " " + std::to_string(height));
}

void RecordingPageImaging::PrepareRecognition() { log_.Add("imaging.PrepareRecognition"); }

std::string RecordingPageImaging::RecognizeZone(int mode, const std::filesystem::path& dataFolder,
                                                const std::string& characters) {
  log_.Add("imaging.RecognizeZone " + std::to_string(mode) + " " + dataFolder.string() + " " + characters);
  // An empty queue raises, though the call is already in the log.
  if (recognizedTexts.empty()) throw std::runtime_error("recognition failed");
  auto answer = std::move(recognizedTexts.front());
  recognizedTexts.pop_front();
  // An empty entry is taken from the queue before raising, so the next call gets the following
  // answer.
  if (!answer) throw std::runtime_error("recognition failed");
  return *answer;
}

float RecordingPageImaging::RecognitionConfidence(int mode) {
  log_.Add("imaging.RecognitionConfidence " + std::to_string(mode));
  // Every call answers the same confidence whatever the mode.
  return confidence;
}

void RecordingViewer::ViewClear() { log_.Add(name_ + ".ViewClear"); }
void RecordingViewer::ViewFile(const std::filesystem::path& path, int mode) {
  log_.Add(name_ + ".ViewFile " + path.string() + " " + std::to_string(mode));
  // The hook runs after logging, so the log records the attempt even when the hook raises.
  if (onViewFile) onViewFile(path);
}
void RecordingViewer::CheckFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char start[5] = {};
  // The first five bytes must be exactly "%PDF-"; a missing file or one shorter than five bytes
  // fails the read and raises as well. A file SaveImageAsPdf wrote, such as "PDF page 4", does not
  // start that way and raises.
  if (!in.read(start, sizeof start) || std::string_view(start, sizeof start) != "%PDF-")
    throw std::runtime_error(path.string() + " is not a readable PDF file.");
}
void RecordingViewer::ViewImage(int imageId) { log_.Add(name_ + ".ViewImage " + std::to_string(imageId)); }
void RecordingViewer::ViewClipboard() { log_.Add(name_ + ".ViewClipboard"); }
void RecordingViewer::ViewRefresh() { log_.Add(name_ + ".ViewRefresh"); }

}  // namespace wexa::testing
