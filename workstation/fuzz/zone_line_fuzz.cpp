// The zone cleaning and the placing of the engine's characters on the print, on any zone picture.
//
// Input: byte 0 the zone's width in bytes (1..64, so up to 512 pixels), byte 1 its height (1..160),
// then the zone's rows, one bit a pixel (missing bytes white); whatever follows the rows becomes
// the engine's characters, four bytes each: text byte, confidence, left column, width.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "adapters/line_text.h"
#include "adapters/zone_line.h"

namespace {

using wexa::adapters::BilevelPage;
using wexa::adapters::ReadCharacter;

void CheckLine(const wexa::adapters::ZoneLine& line) {
  int previousRight = -1;
  for (const auto& glyph : line.glyphs) {
    if (glyph.left > glyph.right || glyph.left <= previousRight) std::abort();  // ordered, apart
    if (glyph.left < 0 || glyph.right >= line.picture.width) std::abort();
    previousRight = glyph.right;
  }
  for (const std::size_t after : line.blankAfter)
    if (after + 1 >= line.glyphs.size()) std::abort();
  for (const std::size_t after : line.unclearGapAfter)
    if (after + 1 >= line.glyphs.size()) std::abort();
  if (line.picture.bits.size() != static_cast<std::size_t>(line.picture.stride()) * line.picture.height) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int strideBytes = data[0] % 64 + 1;
  const int height = data[1] % 160 + 1;
  BilevelPage zone(strideBytes * 8, height, 300);
  std::size_t next = 2;
  for (std::size_t i = 0; i < zone.bits.size() && next < size; ++i) zone.bits[i] = data[next++];

  const auto line = wexa::adapters::FindZoneLine(zone);
  CheckLine(line);

  std::vector<ReadCharacter> characters;
  for (; next + 4 <= size; next += 4) {
    ReadCharacter character;
    character.text = std::string(1, static_cast<char>(data[next]));
    character.confidence = data[next + 1] * 0.4f;
    character.left = data[next + 2] * 2;
    character.right = character.left + data[next + 3] % 64;
    character.startsWord = (data[next + 3] & 0x80) != 0;
    characters.push_back(character);
  }
  std::string doubt;
  const auto text = wexa::adapters::TextOnLine(characters, line, doubt);
  if (!text && doubt.empty()) std::abort();  // every refusal says why
  const std::vector<ReadCharacter> half(characters.begin(), characters.begin() + characters.size() / 2);
  wexa::adapters::MergeReadings(characters, half, line, 80, doubt);
  return 0;
}
