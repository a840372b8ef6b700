#pragma once

#include <map>
#include <optional>

#include "bilevel_page.h"
#include "core/imaging.h"
#include "image_clipboard.h"
#include "scanned_page_tray.h"
#include "symbol_reader_library.h"
#include "tesseract_zone_reader.h"

namespace wexa::adapters {

// The page-image control over real libraries: pages held as bilevel images under positive
// ids, read by Tesseract, written by libtiff and libharu.
//
// Choices where the workflow leaves the values open:
// - ids count up from 1 and are never reused, so a stale id fails instead of naming another page;
// - the current image (zone copy, recognition) is the one last imported or loaded;
// - RecognizeZone's mode: 1 one word, 2 one line, 3 a block of text;
// - RecognitionConfidence's mode 5: the mean word confidence of the last recognition, 0-100;
// - SaveImageAsPdf's two numbers are reserved and must be 0; its texts become the document's
//   Title (and Creator) and Author.
//
// It is also the workflow's symbol search: the DataMatrix reader is opened by name on the first
// search (never while no zone reads symbols), and a missing library is reported, not raised.
class PageImagingControl : public PageImaging, public SymbolSearch {
 public:
  PageImagingControl(ScannedPageTray& tray, ImageClipboard& clipboard);
  // The reader library's files to try, in place of SymbolReaderLibrary::DefaultCandidates().
  PageImagingControl(ScannedPageTray& tray, ImageClipboard& clipboard, std::vector<std::string> readerFiles);

  int ImportScannedPage(int acquiredPage) override;
  int LoadImageFile(const std::filesystem::path& path) override;
  void SaveImageAsTiff(int imageId, const std::filesystem::path& path, int compression) override;
  void SaveImageAsPdf(int imageId, const std::filesystem::path& path, int optionA, int optionB,
                      const std::string& title, const std::string& author) override;
  void DiscardImage(int imageId) override;
  void SetRecognitionZone(int left, int top, int width, int height) override;
  void CopyZoneToClipboard(int left, int top, int width, int height) override;
  void PrepareRecognition() override;
  std::string RecognizeZone(int mode, const std::filesystem::path& dataFolder, const std::string& characters) override;
  float RecognitionConfidence(int mode) override;
  RecognitionRecord LastRecognition() const override;

  SymbolSearchResult FindSymbols(int imageId) override;
  void TurnUpsideDown(int imageId) override;

  // For the viewers: the image under an id, or nullptr.
  const BilevelPage* image(int imageId) const;
  std::optional<int> currentImage() const { return current_; }
  std::size_t imageCount() const { return images_.size(); }

 private:
  int AddPage(BilevelPage page);
  const BilevelPage& Require(int imageId) const;
  BilevelPage& Require(int imageId);
  const BilevelPage& RequireCurrent(const char* operation) const;

  ScannedPageTray& tray_;
  ImageClipboard& clipboard_;
  TesseractZoneReader reader_;
  std::map<int, BilevelPage> images_;
  int lastId_ = 0;
  std::optional<int> current_;
  PixelRect zone_;
  std::optional<ZoneReading> lastReading_;
  SymbolReaderLibrary symbolReader_;
};

}  // namespace wexa::adapters
