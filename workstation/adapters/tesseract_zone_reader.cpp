#include "tesseract_zone_reader.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "leptonica_pix.h"
#include "line_text.h"
#include "zone_line.h"

namespace wexa::adapters {

namespace {

bool HoldsLanguage(const std::filesystem::path& folder, std::string_view language) {
  std::error_code ec;
  return !folder.empty() &&
         std::filesystem::is_regular_file(folder / (std::string(language) + ".traineddata"), ec);
}

// Whitespace Tesseract puts around a single line; the identifier's inner blanks stay.
std::string TrimLine(std::string text) {
  const auto end = text.find_last_not_of(" \n\r\t\f");
  text.erase(end == std::string::npos ? 0 : end + 1);
  const auto begin = text.find_first_not_of(" \n\r\t\f");
  text.erase(0, begin == std::string::npos ? text.size() : begin);
  return text;
}

}  // namespace

std::filesystem::path ChooseOcrDataFolder(const std::filesystem::path& programOcrFolder, std::string_view language) {
  if (HoldsLanguage(programOcrFolder, language)) return programOcrFolder;
  std::vector<std::filesystem::path> system;
  if (const char* prefix = std::getenv("TESSDATA_PREFIX")) system.emplace_back(prefix);
  system.insert(system.end(), {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                               "/usr/share/tessdata"});
  for (const auto& folder : system)
    if (HoldsLanguage(folder, language)) return folder;
  throw std::runtime_error("No OCR language data \"" + std::string(language) + "\" in " +
                           programOcrFolder.string() + " or the system's folders");
}

std::string WhitelistFromList(std::string_view list) {
  std::string chars;
  for (char c : list)
    if (c != ',' && c != ' ' && chars.find(c) == std::string::npos) chars += c;
  return chars + ' ';
}

bool OcrThreadsLimited() {
  const char* limit = std::getenv("OMP_THREAD_LIMIT");
  return limit && std::string_view(limit) == "1";
}

TesseractZoneReader::TesseractZoneReader() = default;

TesseractZoneReader::~TesseractZoneReader() {
  if (engine_) engine_->End();
}

void TesseractZoneReader::StartEngine(const std::filesystem::path& dataFolder, std::string_view language) {
  if (engine_ && startedWith_ == dataFolder && startedLanguage_ == language) return;
  QuietLeptonica();
  auto engine = std::make_unique<tesseract::TessBaseAPI>();
  // Init takes the folder holding the .traineddata files itself.
  if (engine->Init(dataFolder.c_str(), std::string(language).c_str(), tesseract::OEM_LSTM_ONLY) != 0)
    throw std::runtime_error("OCR engine cannot start with the language data in " + dataFolder.string());
  engine->SetVariable("debug_file", "/dev/null");
  engine_ = std::move(engine);
  startedWith_ = dataFolder;
  startedLanguage_ = language;
}

namespace {

// The engine's line model reads digits best at about this height in pixels; taller print only
// costs time, shorter print loses strokes.
constexpr double kBestDigitHeight = 30.0;
// The second reading: the line a third taller and its strokes bolder.
constexpr double kSecondDigitHeight = 40.0;
// A character read with at least this confidence needs no second reading.
constexpr float kSure = 90.0f;
// Below this a character stays in doubt even when both readings agree on it.
constexpr float kAgreedAtLeast = 75.0f;
// The page character "1" after the number, read alike by both readings, counts from here on.
constexpr float kPageCharacterAtLeast = 50.0f;
// A "1" that only one reading saw counts from this confidence on, where the print confirms it.
constexpr float kLoneOneAtLeast = 80.0f;

// The line scaled by `scale` as 8-bit grey; each pixel is the share of ink under it, sampled
// 3 x 3 times, so that scaled strokes keep soft edges.
PixPtr ScaledLine(const BilevelPage& line, double scale) {
  const int w = std::max(1, static_cast<int>(std::lround(line.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(line.height * scale)));
  PixPtr pix(pixCreate(w, h, 8));
  if (!pix) throw std::runtime_error("Out of memory for a recognition line");
  const int dpi = line.dpi > 0 ? line.dpi : 300;
  pixSetResolution(pix.get(), static_cast<int>(dpi * scale), static_cast<int>(dpi * scale));
  l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  constexpr int samples = 3;
  for (int y = 0; y < h; ++y) {
    l_uint32* row = data + static_cast<std::size_t>(y) * wpl;
    for (int x = 0; x < w; ++x) {
      int ink = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const int px = std::min(line.width - 1, static_cast<int>((x + (sx + 0.5) / samples) / scale));
          const int py = std::min(line.height - 1, static_cast<int>((y + (sy + 0.5) / samples) / scale));
          ink += line.IsBlack(px, py);
        }
      SET_DATA_BYTE(row, x, 255 - ink * 255 / (samples * samples));
    }
  }
  return pix;
}

// The line with every stroke a pixel bolder on each side: faint hairlines of serif faces and
// thin "1"s that the first reading skipped come back.
BilevelPage Bolder(const BilevelPage& line) {
  BilevelPage out(line.width, line.height, line.dpi);
  for (int y = 0; y < line.height; ++y)
    for (int x = 0; x < line.width; ++x)
      if (line.IsBlack(x, y))
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < line.width && ny < line.height) out.SetBlack(nx, ny, true);
          }
  return out;
}

}  // namespace

std::vector<ReadCharacter> TesseractZoneReader::Recognise(Pix* line, double scale, std::string& engineText) {
  engine_->SetImage(line);
  engine_->SetSourceResolution(std::max(70, pixGetXRes(line)));
  if (engine_->Recognize(nullptr) != 0) throw std::runtime_error("OCR engine failed on the zone");
  std::unique_ptr<char[]> text(engine_->GetUTF8Text());
  if (!text) throw std::runtime_error("OCR engine returned no text for the zone");
  engineText = TrimLine(text.get());

  std::vector<ReadCharacter> characters;
  std::unique_ptr<tesseract::ResultIterator> it(engine_->GetIterator());
  if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
    do {
      std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
      int left = 0, top = 0, right = 0, bottom = 0;
      if (!symbol || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom)) continue;
      characters.push_back({symbol.get(), it->Confidence(tesseract::RIL_SYMBOL), static_cast<int>(left / scale),
                            static_cast<int>(right / scale), it->IsAtBeginningOf(tesseract::RIL_WORD)});
    } while (it->Next(tesseract::RIL_SYMBOL));
  }
  engine_->Clear();
  return characters;
}

std::vector<ReadCharacter> TesseractZoneReader::ReadLastColumn(const ZoneLine& line) {
  const auto& glyph = line.glyphs.back();
  const int margin = line.textHeight / 2;
  const int left = std::max(0, glyph.left - margin);
  const int width = std::min(line.picture.width, glyph.right + margin + 1) - left;
  const double scale = kBestDigitHeight / line.textHeight;
  auto pix = ScaledLine(Bolder(Crop(line.picture, {left, 0, width, line.picture.height})), scale);
  // Read as a word: as a single character the engine finds nothing in a thin "1" at all.
  engine_->SetPageSegMode(tesseract::PSM_SINGLE_WORD);
  std::string ignored;
  auto characters = Recognise(pix.get(), scale, ignored);
  for (auto& c : characters) c.left += left, c.right += left, c.startsWord = true;
  return characters;
}

ZoneReading TesseractZoneReader::ReadZone(const BilevelPage& page, PixelRect zone,
                                          const std::filesystem::path& dataFolder, std::string_view whitelist,
                                          ZoneLayout layout, std::string_view language) {
  const auto clipped = ClipToPage(page, zone);
  if (clipped.width == 0 || clipped.height == 0)
    throw std::runtime_error("The recognition zone lies outside the image");
  StartEngine(dataFolder, language);

  ZoneReading reading;
  auto zonePicture = Crop(page, clipped);
  zonePicture.dpi = page.dpi;
  const ZoneLine line = FindZoneLine(zonePicture);
  reading.specksRemoved = line.specksRemoved;
  reading.rulesRemoved = line.rulesRemoved;
  reading.skewDegrees = std::atan(line.slope) * 180.0 / 3.14159265358979;
  reading.textHeight = line.textHeight;
  if (line.textHeight == 0) return reading;  // nothing printed: an empty text, as the engine gives
  if (line.inkBlot) {
    reading.doubt = "an ink blot on the line";
    return reading;
  }

  engine_->SetPageSegMode(layout == ZoneLayout::SingleWord  ? tesseract::PSM_SINGLE_WORD
                          : layout == ZoneLayout::SingleLine ? tesseract::PSM_SINGLE_LINE
                                                             : tesseract::PSM_SINGLE_BLOCK);
  engine_->SetVariable("tessedit_char_whitelist", std::string(whitelist).c_str());

  const auto readAt = [&](const BilevelPage& picture, double digitHeight) {
    const double scale = digitHeight / line.textHeight;
    auto pix = ScaledLine(picture, scale);
    reading.rawTexts.emplace_back();
    return Recognise(pix.get(), scale, reading.rawTexts.back());
  };

  const auto first = readAt(line.picture, kBestDigitHeight);
  std::string doubt;
  if (const auto text = TextOnLine(first, line, doubt); text && LeastConfidence(first) >= kSure) {
    reading.text = *text;
    reading.confidence = LeastConfidence(first);
    return reading;
  }

  // In doubt: read the line again, taller and bolder, and take only what both readings support.
  const auto second = readAt(Bolder(line.picture), kSecondDigitHeight);
  doubt.clear();
  auto merged = MergeReadings(first, second, line, kLoneOneAtLeast, doubt);
  auto text = merged ? TextOnLine(*merged, line, doubt) : std::nullopt;
  const bool lastColumnUnread = merged && (merged->empty() || (merged->back().left + merged->back().right) / 2.0 <
                                                                   line.glyphs.back().left);
  if (!text && lastColumnUnread) {
    // The engine skips a lone "1" at the end of a line at every scale; read alone, it reads it.
    const auto page = ReadLastColumn(line);
    if (page.size() == 1 && page[0].text == "1" && page[0].confidence >= kLoneOneAtLeast) {
      merged->push_back(page[0]);
      doubt.clear();
      text = TextOnLine(*merged, line, doubt);
    }
  }
  if (!text) {
    reading.doubt = doubt;
    return reading;
  }
  // The page character that ends the text after a blank is no part of the number: a doubt there
  // cannot file the form under another number, so agreeing readings need less confidence in it.
  const bool endsWithPage = text->ends_with(" 1") && !merged->empty();
  const std::vector<ReadCharacter> numberPart(merged->begin(), merged->end() - (endsWithPage ? 1 : 0));
  if ((!numberPart.empty() && LeastConfidence(numberPart) < kAgreedAtLeast) ||
      (endsWithPage && merged->back().confidence < kPageCharacterAtLeast)) {
    reading.doubt = "a character read without confidence";
  } else {
    reading.text = *text;
    reading.confidence = LeastConfidence(*merged);
  }
  return reading;
}

}  // namespace wexa::adapters
