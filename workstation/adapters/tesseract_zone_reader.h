#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bilevel_page.h"
#include "line_text.h"
#include "zone_line.h"

struct Pix;
namespace tesseract {
class TessBaseAPI;
}

namespace wexa::adapters {

// What a zone reading saw and chose. A zone is read only when every character of it was read with
// confidence and, where the first reading left a doubt, a second reading of differently prepared
// pixels supports the same text: a reading in doubt is worse than none, since the text becomes a
// file name. `text` is then empty and `doubt` says why.
struct ZoneReading {
  std::string text;                   // the chosen text; empty when nothing was read
  float confidence = 0;               // of the chosen text: its least certain character, 0-100
  std::vector<std::string> rawTexts;  // the engine's text of each reading, in the order taken
  std::string doubt;                  // why the zone was left unread; empty when it was read
  // How the zone was cleaned: specks and frame or rule pieces removed, skew straightened.
  int specksRemoved = 0;
  int rulesRemoved = 0;
  double skewDegrees = 0;
  int textHeight = 0;                 // digit height in page pixels; 0 when no print was found
};

// The folder of Tesseract language data to use: `programOcrFolder` when it holds
// `<language>.traineddata`, otherwise the system's (TESSDATA_PREFIX, then the Debian folders).
// Throws std::runtime_error when neither holds the language.
std::filesystem::path ChooseOcrDataFolder(const std::filesystem::path& programOcrFolder,
                                          std::string_view language = "eng");

// "0,1,2,A,-" lists the characters a zone may hold, separated by commas; the result is those
// characters followed by the blank. The blank must be allowed: without it Tesseract drops
// the gaps between the identifier's parts and reports a confidence of 0.
std::string WhitelistFromList(std::string_view commaSeparated);

// How the zone's text is laid out, which tells Tesseract how to segment it.
enum class ZoneLayout { SingleWord, SingleLine, TextBlock };

// Reads printed text from a rectangle of a page with Tesseract. The engine starts on the
// first reading and stays loaded, since starting it costs far more than a zone.
//
// Before recognition the zone is cleaned (zone_line.h): specks, frame lines and other lines'
// ink are dropped, the text line is cropped with a margin, straightened, and scaled so that its
// digits are as tall as the engine reads best. The blanks of the text come from the print's
// geometry, not from the engine, which often runs a number into the page character.
class TesseractZoneReader {
 public:
  TesseractZoneReader();
  ~TesseractZoneReader();
  TesseractZoneReader(const TesseractZoneReader&) = delete;
  TesseractZoneReader& operator=(const TesseractZoneReader&) = delete;

  // The zone is clipped to the page. Throws std::runtime_error when nothing of the zone lies
  // on the page, the data folder holds no usable language data, or the engine fails.
  ZoneReading ReadZone(const BilevelPage& page, PixelRect zone, const std::filesystem::path& dataFolder,
                       std::string_view whitelist, ZoneLayout layout = ZoneLayout::SingleLine,
                       std::string_view language = "eng");

 private:
  void StartEngine(const std::filesystem::path& dataFolder, std::string_view language);
  // One recognition of the prepared line: its characters, and the engine's own text.
  std::vector<ReadCharacter> Recognise(Pix* line, double scale, std::string& engineText);
  // The line's last print column read alone, its strokes bolder.
  std::vector<ReadCharacter> ReadLastColumn(const ZoneLine& line);

  std::unique_ptr<tesseract::TessBaseAPI> engine_;
  std::filesystem::path startedWith_;
  std::string startedLanguage_;
};

// True when OpenMP runs Tesseract on one thread (see RestartWithOcrThreadLimit()).
bool OcrThreadsLimited();

}  // namespace wexa::adapters
