#include "line_text.h"

#include <algorithm>
#include <cmath>

namespace wexa::adapters {

namespace {

// A mark narrower than this share of the usual digit is a "1", the dash or a piece of a broken
// glyph: every other digit is at least four fifths as wide as the widest.
constexpr double kNarrow = 0.65;
// The widest a single glyph's print gets, against the usual digit's width.
constexpr double kOneGlyph = 1.3;

// The width of a usual digit: the upper quartile of the columns' widths, as "1"s, the dash and
// the pieces of broken glyphs are narrower and pull a median down.
double UsualDigitWidth(const ZoneLine& line) {
  std::vector<int> widths;
  for (const auto& glyph : line.glyphs) widths.push_back(glyph.right - glyph.left + 1);
  if (widths.empty()) return 0;
  const auto quartile = widths.begin() + static_cast<long>(widths.size() * 3 / 4);
  std::nth_element(widths.begin(), quartile, widths.end());
  return *quartile;
}

// The print column nearest to the character's centre, within a third of the text height;
// line.glyphs.size() when there is none.
std::size_t ColumnOf(const ReadCharacter& c, const ZoneLine& line) {
  const double centre = (c.left + c.right) / 2.0;
  std::size_t nearest = line.glyphs.size();
  double nearestDistance = 0.35 * line.textHeight;
  for (std::size_t g = 0; g < line.glyphs.size(); ++g) {
    const auto& glyph = line.glyphs[g];
    const double distance = centre < glyph.left ? glyph.left - centre : centre > glyph.right ? centre - glyph.right : 0;
    if (distance <= nearestDistance) nearest = g, nearestDistance = distance;
  }
  return nearest;
}

bool Covers(const ReadCharacter& c, const GlyphColumns& glyph) { return glyph.centre() >= c.left && glyph.centre() <= c.right; }

bool IsListed(const std::vector<std::size_t>& gaps, std::size_t gap) {
  return std::find(gaps.begin(), gaps.end(), gap) != gaps.end();
}

}  // namespace

std::optional<std::string> TextOnLine(const std::vector<ReadCharacter>& characters, const ZoneLine& line,
                                      std::string& doubt) {
  const double digitWidth = UsualDigitWidth(line);
  std::vector<std::size_t> columns;
  std::vector<bool> columnRead(line.glyphs.size(), false);
  for (const auto& c : characters) {
    const auto nearest = ColumnOf(c, line);
    if (nearest == line.glyphs.size()) {
      doubt = "a character read where there is no print";
      return std::nullopt;
    }
    // A glyph broken in two by a faint stroke is read as one character over both pieces. Print
    // wider than one digit under one character is not that: the engine has swallowed a digit
    // ("66351" read as "6635"), and the column it skipped stays unread.
    int spanLeft = line.glyphs[nearest].left, spanRight = line.glyphs[nearest].right;
    for (std::size_t g = 0; g < line.glyphs.size(); ++g) {
      const auto& glyph = line.glyphs[g];
      if (g == nearest || !Covers(c, glyph)) continue;
      const int left = std::min(spanLeft, glyph.left), right = std::max(spanRight, glyph.right);
      if (right - left + 1 > kOneGlyph * digitWidth) continue;
      spanLeft = left, spanRight = right;
      columnRead[g] = true;
    }
    if (spanRight - spanLeft + 1 < kNarrow * digitWidth && c.text != "1" && c.text != "-") {
      doubt = "a narrow mark read as \"" + c.text + "\"";
      return std::nullopt;
    }
    columns.push_back(nearest);
    columnRead[nearest] = true;
  }
  if (std::find(columnRead.begin(), columnRead.end(), false) != columnRead.end()) {
    doubt = "print left unread";
    return std::nullopt;
  }
  std::string text;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) {
      if (columns[i] < columns[i - 1]) {
        doubt = "characters read out of order";
        return std::nullopt;
      }
      // Where the print's spacing does not tell, the engine's own word break decides. Either
      // choice is harmless there: the identifier reading refuses a number split by a blank or run
      // into its page character, so such a blank can make an error name but never another number.
      bool blank = false;
      for (std::size_t gap = columns[i - 1]; gap < columns[i]; ++gap)
        blank = blank || IsListed(line.blankAfter, gap) || (IsListed(line.unclearGapAfter, gap) && characters[i].startsWord);
      if (blank) text += ' ';
    }
    text += characters[i].text;
  }
  return text;
}

std::optional<std::vector<ReadCharacter>> MergeReadings(const std::vector<ReadCharacter>& first,
                                                        const std::vector<ReadCharacter>& second,
                                                        const ZoneLine& line, float sure, std::string& doubt) {
  // The same characters at the same places: the readings agree, however the print's columns fall
  // (a glyph broken in two is read by one reading on its left piece, by the other on its right).
  const double digitWidth = UsualDigitWidth(line);
  const auto samePlace = [&](const ReadCharacter& a, const ReadCharacter& b) {
    return a.text == b.text && std::abs((a.left + a.right) - (b.left + b.right)) / 2.0 < 0.8 * digitWidth;
  };
  if (first.size() == second.size() && std::equal(first.begin(), first.end(), second.begin(), samePlace)) {
    std::vector<ReadCharacter> merged = first;
    for (std::size_t i = 0; i < merged.size(); ++i)
      merged[i].confidence = std::max(first[i].confidence, second[i].confidence);
    return merged;
  }

  const std::size_t count = line.glyphs.size();
  std::vector<std::vector<ReadCharacter>> byColumn[2];
  const std::vector<ReadCharacter>* readings[2] = {&first, &second};
  for (int r = 0; r < 2; ++r) {
    byColumn[r].resize(count);
    for (const auto& c : *readings[r]) {
      const auto column = ColumnOf(c, line);
      if (column == count) {
        doubt = "a character read where there is no print";
        return std::nullopt;
      }
      byColumn[r][column].push_back(c);
    }
  }
  const auto textOf = [](const std::vector<ReadCharacter>& cs) {
    std::string text;
    for (const auto& c : cs) text += c.text;
    return text;
  };
  std::vector<ReadCharacter> merged;
  for (std::size_t g = 0; g < count; ++g) {
    const auto& glyph = line.glyphs[g];
    const bool narrow = glyph.right - glyph.left + 1 < kNarrow * digitWidth;
    // A wide digit read on a narrow mark is refuted by the print itself; the other reading decides.
    for (auto& column : byColumn)
      if (narrow && column[g].size() == 1 && column[g][0].text != "1" && column[g][0].text != "-") column[g].clear();
    const auto& a = byColumn[0][g];
    const auto& b = byColumn[1][g];
    if (!a.empty() && !b.empty()) {
      if (textOf(a) != textOf(b) || a.size() != b.size()) {
        doubt = "the two readings disagree";
        return std::nullopt;
      }
      for (std::size_t i = 0; i < a.size(); ++i) {
        merged.push_back(a[i]);
        merged.back().confidence = std::max(a[i].confidence, b[i].confidence);
      }
      continue;
    }
    const auto& only = a.empty() ? b : a;
    if (only.empty()) continue;
    // A "1" seen by one reading without the confidence to stand alone leaves its column unread,
    // for the caller to read that column on its own.
    if (only.size() == 1 && only[0].text == "1" && only[0].confidence < sure) continue;
    const bool lone1 = only.size() == 1 && only[0].text == "1" && only[0].confidence >= sure && narrow &&
                       glyph.height >= 0.8 * line.textHeight;
    if (!lone1) {
      doubt = "the two readings disagree";
      return std::nullopt;
    }
    merged.push_back(only[0]);
  }
  return merged;
}

float LeastConfidence(const std::vector<ReadCharacter>& characters) {
  float least = 100.0f;
  for (const auto& c : characters) least = std::min(least, c.confidence);
  return characters.empty() ? 0.0f : least;
}


}  // namespace wexa::adapters
