/*
 * Keeps the workstation's images in a map keyed by ids from a counter that only grows, with one
 * current image, a recognition zone and the last reading. Pages enter from the scanner tray or
 * from files and become current. Saving, discarding, symbol search and turning take an image id,
 * while recognition and zone copying work on the current image. RecognizeZone stores its reading
 * for RecognitionConfidence and LastRecognition to report on afterwards; PrepareRecognition and
 * each new RecognizeZone clear it first.
 */
#include "page_imaging_control.h"

#include <stdexcept>
#include <utility>
#include <string>

#include "page_file_reader.h"
#include "pdf_page_writer.h"
#include "tiff_page_writer.h"

namespace wexa::adapters {

namespace {

// Maps the numeric modes 1 to 3 onto layouts. Any other number throws before the page is touched.
ZoneLayout LayoutFromMode(int mode) {
  switch (mode) {
    case 1: return ZoneLayout::SingleWord;
    case 2: return ZoneLayout::SingleLine;
    case 3: return ZoneLayout::TextBlock;
    default: throw std::invalid_argument("Unknown recognition mode " + std::to_string(mode));
  }
}

}  // namespace

PageImagingControl::PageImagingControl(ScannedPageTray& tray, ImageClipboard& clipboard)
    : tray_(tray), clipboard_(clipboard) {}

PageImagingControl::PageImagingControl(ScannedPageTray& tray, ImageClipboard& clipboard,
                                       std::vector<std::string> readerFiles)
    : tray_(tray), clipboard_(clipboard), symbolReader_(std::move(readerFiles)) {}

int PageImagingControl::AddPage(BilevelPage page) {
  // An id is never handed out twice, so a discarded id stays invalid even after new pages arrive.
  images_.emplace(++lastId_, std::move(page));
  current_ = lastId_;
  return lastId_;
}

const BilevelPage* PageImagingControl::image(int imageId) const {
  const auto found = images_.find(imageId);
  return found == images_.end() ? nullptr : &found->second;
}

const BilevelPage& PageImagingControl::Require(int imageId) const {
  if (const auto* page = image(imageId)) return *page;
  throw std::invalid_argument("No image " + std::to_string(imageId));
}

BilevelPage& PageImagingControl::Require(int imageId) {
  const auto found = images_.find(imageId);
  if (found == images_.end()) throw std::invalid_argument("No image " + std::to_string(imageId));
  return found->second;
}

const BilevelPage& PageImagingControl::RequireCurrent(const char* operation) const {
  if (!current_) throw std::logic_error(std::string(operation) + ": no current image");
  return Require(*current_);
}

int PageImagingControl::ImportScannedPage(int acquiredPage) { return AddPage(tray_.Take(acquiredPage)); }

int PageImagingControl::LoadImageFile(const std::filesystem::path& path) { return AddPage(ReadPageFile(path)); }

void PageImagingControl::SaveImageAsTiff(int imageId, const std::filesystem::path& path, int compression) {
  WriteTiffPage(Require(imageId), path, TiffCompressionFromCode(compression));
}

void PageImagingControl::SaveImageAsPdf(int imageId, const std::filesystem::path& path, int optionA, int optionB,
                                        const std::string& title, const std::string& author) {
  if (optionA != 0 || optionB != 0)
    throw std::invalid_argument("Unsupported PDF options " + std::to_string(optionA) + ", " + std::to_string(optionB));
  WritePdfPage(Require(imageId), path, {title, author});
}

void PageImagingControl::DiscardImage(int imageId) {
  if (images_.erase(imageId) == 0) throw std::invalid_argument("No image " + std::to_string(imageId));
  // Discarding the current image leaves none current. Recognition and zone copying then throw
  // until another page is added.
  if (current_ == imageId) current_.reset();
}

void PageImagingControl::SetRecognitionZone(int left, int top, int width, int height) {
  zone_ = {left, top, width, height};
}

void PageImagingControl::CopyZoneToClipboard(int left, int top, int width, int height) {
  const auto& page = RequireCurrent("Copy zone");
  const auto clip = Crop(page, {left, top, width, height});
  // An empty clip, as when the rectangle misses the page, is refused rather than put on the
  // clipboard.
  if (clip.empty()) throw std::invalid_argument("The zone lies outside the image");
  clipboard_.Set(clip);
}

void PageImagingControl::PrepareRecognition() { lastReading_.reset(); }

std::string PageImagingControl::RecognizeZone(int mode, const std::filesystem::path& dataFolder,
                                              const std::string& characters) {
  // Cleared first so that, if reading throws, confidence and LastRecognition report nothing rather
  // than the previous zone.
  lastReading_.reset();
  const auto layout = LayoutFromMode(mode);
  const auto& page = RequireCurrent("Recognition");
  lastReading_ = reader_.ReadZone(page, zone_, ChooseOcrDataFolder(dataFolder), WhitelistFromList(characters), layout);
  return lastReading_->text;
}

float PageImagingControl::RecognitionConfidence(int mode) {
  // Only confidence kind 5 is known. With no stored reading it gives 0.
  if (mode != 5) throw std::invalid_argument("Unknown confidence kind " + std::to_string(mode));
  return lastReading_ ? lastReading_->confidence : 0.0f;
}

RecognitionRecord PageImagingControl::LastRecognition() const {
  if (!lastReading_) return {};
  std::string raw;
  // The raw texts are joined with " | ": the readings "6635" and "66351" give "6635 | 66351".
  for (const auto& text : lastReading_->rawTexts) raw += (raw.empty() ? "" : " | ") + text;
  return {raw, lastReading_->text, lastReading_->confidence, lastReading_->doubt};
}

SymbolSearchResult PageImagingControl::FindSymbols(int imageId) {
  const auto& page = std::as_const(*this).Require(imageId);
  // When the symbol reader cannot be opened, the result carries its problem instead of throwing.
  if (!symbolReader_.Open()) return {false, symbolReader_.Problem(), {}};
  return {true, {}, symbolReader_.Read(page)};
}

void PageImagingControl::TurnUpsideDown(int imageId) { adapters::TurnUpsideDown(Require(imageId)); }

}  // namespace wexa::adapters
