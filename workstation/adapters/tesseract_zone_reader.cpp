#include "tesseract_zone_reader.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

#include "leptonica_pix.h"

namespace wexa::adapters {

namespace {

bool holdsLanguage(const std::filesystem::path& folder, std::string_view language) {
  std::error_code ec;
  return !folder.empty() &&
         std::filesystem::is_regular_file(folder / (std::string(language) + ".traineddata"), ec);
}

// Whitespace Tesseract puts around a single line; the identifier's inner blanks stay.
std::string trimLine(std::string text) {
  const auto end = text.find_last_not_of(" \n\r\t\f");
  text.erase(end == std::string::npos ? 0 : end + 1);
  const auto begin = text.find_first_not_of(" \n\r\t\f");
  text.erase(0, begin == std::string::npos ? text.size() : begin);
  return text;
}

}  // namespace

std::filesystem::path chooseOcrDataFolder(const std::filesystem::path& programOcrFolder, std::string_view language) {
  if (holdsLanguage(programOcrFolder, language)) return programOcrFolder;
  std::vector<std::filesystem::path> system;
  if (const char* prefix = std::getenv("TESSDATA_PREFIX")) system.emplace_back(prefix);
  system.insert(system.end(), {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                               "/usr/share/tessdata"});
  for (const auto& folder : system)
    if (holdsLanguage(folder, language)) return folder;
  throw std::runtime_error("No OCR language data \"" + std::string(language) + "\" in " +
                           programOcrFolder.string() + " or the system's folders");
}

std::string whitelistFromList(std::string_view list) {
  std::string chars;
  for (char c : list)
    if (c != ',' && c != ' ' && chars.find(c) == std::string::npos) chars += c;
  return chars + ' ';
}

bool ocrThreadsLimited() {
  const char* limit = std::getenv("OMP_THREAD_LIMIT");
  return limit && std::string_view(limit) == "1";
}

TesseractZoneReader::TesseractZoneReader() = default;

TesseractZoneReader::~TesseractZoneReader() {
  if (engine_) engine_->End();
}

void TesseractZoneReader::start(const std::filesystem::path& dataFolder, std::string_view language) {
  if (engine_ && startedWith_ == dataFolder && startedLanguage_ == language) return;
  quietLeptonica();
  auto engine = std::make_unique<tesseract::TessBaseAPI>();
  // Init takes the folder holding the .traineddata files itself.
  if (engine->Init(dataFolder.c_str(), std::string(language).c_str(), tesseract::OEM_LSTM_ONLY) != 0)
    throw std::runtime_error("OCR engine cannot start with the language data in " + dataFolder.string());
  engine->SetVariable("debug_file", "/dev/null");
  engine_ = std::move(engine);
  startedWith_ = dataFolder;
  startedLanguage_ = language;
}

ZoneReading TesseractZoneReader::read(const BilevelPage& page, PixelRect zone, const std::filesystem::path& dataFolder,
                                      std::string_view whitelist, ZoneLayout layout, std::string_view language) {
  const auto clipped = clipToPage(page, zone);
  if (clipped.width == 0 || clipped.height == 0)
    throw std::runtime_error("The recognition zone lies outside the image");
  start(dataFolder, language);

  auto zonePix = greyPixFromPage(crop(page, clipped));
  if (page.dpi > 0) pixSetResolution(zonePix.get(), page.dpi, page.dpi);
  engine_->SetPageSegMode(layout == ZoneLayout::SingleWord  ? tesseract::PSM_SINGLE_WORD
                          : layout == ZoneLayout::SingleLine ? tesseract::PSM_SINGLE_LINE
                                                             : tesseract::PSM_SINGLE_BLOCK);
  engine_->SetVariable("tessedit_char_whitelist", std::string(whitelist).c_str());
  engine_->SetImage(zonePix.get());
  // Without the page's resolution Tesseract guesses one from the zone's size and warns.
  engine_->SetSourceResolution(page.dpi > 0 ? page.dpi : 300);
  if (engine_->Recognize(nullptr) != 0) throw std::runtime_error("OCR engine failed on the zone");
  std::unique_ptr<char[]> text(engine_->GetUTF8Text());
  if (!text) throw std::runtime_error("OCR engine returned no text for the zone");
  ZoneReading reading{trimLine(text.get()), static_cast<float>(engine_->MeanTextConf())};
  engine_->Clear();
  return reading;
}

}  // namespace wexa::adapters
