/*
 * Tests how recognised characters become the text of one printed line. TextOnLine checks each read
 * character against the glyph columns and blanks found in the print, and returns nothing with a
 * reason in `doubt` when they do not match. MergeReadings first combines two readings of the same
 * line, using a confidence threshold, and its result then goes through TextOnLine. Each glyph is
 * given by its left and right pixel and its height, and `blankAfter` holds the indexes of the
 * glyphs that a blank follows.
 */
#include "adapters/line_text.h"

#include <gtest/gtest.h>

namespace wexa::adapters {
namespace {

// A line "12 3" in print columns: digits 20 px wide on a 30 px advance, "1" 8 px wide, a blank
// after the second column.
ZoneLine PrintedLine() {
  // Glyph columns sit at 16–24, 40–60 and 100–120, and blankAfter {1} puts the blank after the
  // second column, so a full reading gives "12 3".
  ZoneLine line;
  line.textHeight = 30;
  line.glyphs = {{16, 24, 30}, {40, 60, 30}, {100, 120, 30}};
  line.blankAfter = {1};
  return line;
}

// A read character with its pixel span on the line; the last field is passed as false in every
// case here.
ReadCharacter At(const char* text, int left, int right, float confidence = 99.0f) {
  return {text, confidence, left, right, false};
}

// A digit missing from the "2" column, a "7" read at 75–85 between the columns, and a "4" on the 8
// px "1" column each make the whole line refused with its own reason.
TEST(LineText, BlanksComeFromThePrintAndEveryColumnMustBeRead) {
  const auto line = PrintedLine();
  const struct {
    const char* name;
    std::vector<ReadCharacter> characters;
    const char* text;
    const char* doubt;
  } cases[] = {
      {"all read", {At("1", 15, 25), At("2", 40, 61), At("3", 99, 121)}, "12 3", ""},
      {"a digit skipped", {At("1", 15, 25), At("3", 99, 121)}, "", "print left unread"},
      {"a character on blank paper", {At("1", 15, 25), At("2", 40, 61), At("7", 75, 85), At("3", 99, 121)}, "",
       "a character read where there is no print"},
      {"a wide digit on the narrow mark", {At("4", 15, 25), At("2", 40, 61), At("3", 99, 121)}, "",
       "a narrow mark read as \"4\""},
  };
  for (const auto& c : cases) {
    std::string doubt;
    const auto text = TextOnLine(c.characters, line, doubt);
    EXPECT_EQ(text.value_or(""), c.text) << c.name;
    EXPECT_EQ(doubt, c.doubt) << c.name;
  }
}

// The pieces at 40–48 and 53–60 span 20 px, one digit's width, so a single "2" read over 40–61
// takes both, and the blank after the second piece still falls after the "2".
TEST(LineText, OneCharacterOverTwoPiecesIsABrokenGlyphOnlyWithinADigitsWidth) {
  ZoneLine line;
  line.textHeight = 30;
  // "2" broken in two pieces, then "345" after a blank.
  line.glyphs = {{40, 48, 30}, {53, 60, 30}, {100, 120, 30}, {124, 144, 30}, {148, 168, 30}};
  line.blankAfter = {1};
  std::string doubt;
  EXPECT_EQ(TextOnLine({At("2", 40, 61), At("3", 99, 121), At("4", 123, 145), At("5", 147, 169)}, line, doubt)
                .value_or(""),
            "2 345")
      << doubt;
  // The engine has read "45" as one "5": the "4" it swallowed is print left unread.
  EXPECT_FALSE(TextOnLine({At("2", 40, 61), At("3", 99, 121), At("5", 123, 169)}, line, doubt));
  EXPECT_EQ(doubt, "print left unread");
}

// The merge is given a threshold of 80. A lone "1" that only one reading has counts at confidence
// 99 but not at 60. A wide digit that one reading puts on the narrow mark loses to the other
// reading's "1".
TEST(LineText, TwoReadingsCountOnlyWhereTheyAgreeOrThePrintDecides) {
  const auto line = PrintedLine();
  const std::vector<ReadCharacter> full = {At("1", 15, 25), At("2", 40, 61), At("3", 99, 121)};
  const struct {
    const char* name;
    std::vector<ReadCharacter> second;
    std::vector<ReadCharacter> first;
    const char* text;
  } cases[] = {
      {"agreeing", full, full, "12 3"},
      {"a digit read differently", full, {At("1", 15, 25), At("7", 40, 61), At("3", 99, 121)}, ""},
      {"a wide digit one reading skipped", full, {At("1", 15, 25), At("3", 99, 121)}, ""},
      {"a lone 1 one reading skipped", full, {At("2", 40, 61), At("3", 99, 121)}, "12 3"},
      {"a lone 1 read without confidence", {At("1", 15, 25, 60.0f), At("2", 40, 61), At("3", 99, 121)},
       {At("2", 40, 61), At("3", 99, 121)}, ""},
      {"a wide digit on the narrow mark", full, {At("4", 15, 25), At("2", 40, 61), At("3", 99, 121)}, "12 3"},
  };
  for (const auto& c : cases) {
    std::string doubt;
    const auto merged = MergeReadings(c.first, c.second, line, 80.0f, doubt);
    // A refused merge counts as empty text, which is also what the failing cases expect.
    const auto text = merged ? TextOnLine(*merged, line, doubt) : std::nullopt;
    EXPECT_EQ(text.value_or(""), c.text) << c.name << ": " << doubt;
  }
}

}  // namespace
}  // namespace wexa::adapters
