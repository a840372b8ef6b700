#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "bilevel_page.h"

namespace tesseract {
class TessBaseAPI;
}

namespace wexa::adapters {

struct ZoneReading {
  std::string text;
  float confidence = 0;  // mean word confidence, 0 to 100
};

// The folder of Tesseract language data to use: `programOcrFolder` when it holds
// `<language>.traineddata`, otherwise the system's (TESSDATA_PREFIX, then the Debian folders).
// Throws std::runtime_error when neither holds the language.
std::filesystem::path chooseOcrDataFolder(const std::filesystem::path& programOcrFolder,
                                          std::string_view language = "eng");

// "0,1,2,A,-" lists the characters a zone may hold, separated by commas; the result is those
// characters followed by the blank. The blank must be allowed: without it Tesseract drops
// the gaps between the identifier's parts and reports a confidence of 0.
std::string whitelistFromList(std::string_view commaSeparated);

// How the zone's text is laid out, which tells Tesseract how to segment it.
enum class ZoneLayout { SingleWord, SingleLine, TextBlock };

// Reads printed text from a rectangle of a page with Tesseract. The engine starts on the
// first reading and stays loaded, since starting it costs far more than a zone.
class TesseractZoneReader {
 public:
  TesseractZoneReader();
  ~TesseractZoneReader();
  TesseractZoneReader(const TesseractZoneReader&) = delete;
  TesseractZoneReader& operator=(const TesseractZoneReader&) = delete;

  // The zone is clipped to the page. Throws std::runtime_error when nothing of the zone lies
  // on the page, the data folder holds no usable language data, or the engine fails.
  ZoneReading read(const BilevelPage& page, PixelRect zone, const std::filesystem::path& dataFolder,
                   std::string_view whitelist, ZoneLayout layout = ZoneLayout::SingleLine,
                   std::string_view language = "eng");

 private:
  void start(const std::filesystem::path& dataFolder, std::string_view language);

  std::unique_ptr<tesseract::TessBaseAPI> engine_;
  std::filesystem::path startedWith_;
  std::string startedLanguage_;
};

// True when OpenMP runs Tesseract on one thread (see restartWithOcrThreadLimit()).
bool ocrThreadsLimited();

}  // namespace wexa::adapters
