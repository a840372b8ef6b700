/*
 * Tests DecodeDataCodewords, which turns data codewords into text bytes, writes a NUL after them
 * and returns their count. When given a DataFacts, it also reports flags, the ECI number,
 * Structured Append fields and whether the data is malformed. The parameterised suites cover each
 * encodation, the facts the data gives about itself and malformed headers. The closing tests check
 * the output capacity, Base 256 length codewords and Unrandomize255.
 */
#include "decode/data_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace dmreader {
namespace {

struct DecodeCase {
  const char* name;
  std::vector<std::int32_t> codewords;
  std::string expected;
};

// gtest prints a case by its name rather than as raw struct bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

std::string Decode(const std::vector<std::int32_t>& codewords) {
  char text[64];
  // The buffer is first filled with 'x', so a missing terminator shows as 'x' at text[length].
  std::memset(text, 'x', sizeof text);
  const std::size_t length =
      DecodeDataCodewords(codewords.data(), static_cast<int>(codewords.size()), text, sizeof text);
  EXPECT_EQ(text[length], '\0');
  return std::string(text, length);
}

class DataDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DataDecoderTest, DecodesToExpectedBytes) {
  // Worked examples: an ASCII codeword c gives c - 1, so 66 is 'A', and 142 gives the digit pair
  // "12" as 142 - 130. For C40 the pair 89, 233 gives 256 * 89 + 233 - 1 = 23016 = 1600 * 14 + 40
  // * 15 + 16, which is "ABC". In EDIFACT, 4, 32, 196 split into 6-bit groups give 1, 2, 3, 4,
  // which is "ABCD".
  EXPECT_EQ(Decode(GetParam().codewords), GetParam().expected);
}

// C40, Text and X12 pairs below are 256 * w1 + w2 = 1600 * a + 40 * b + c + 1 for the values a, b,
// c named in each case.
INSTANTIATE_TEST_SUITE_P(
    Encodations, DataDecoderTest,
    ::testing::Values(
        DecodeCase{"AsciiPadEndsText", {66, 67, 68, 129, 70}, "ABC"},
        DecodeCase{"AsciiDigitPairs", {142, 130, 229}, "120099"},
        DecodeCase{"AsciiHighestCharacter", {128}, "\x7f"},
        DecodeCase{"AsciiUpperShift", {235, 66}, "\xC1"},
        DecodeCase{"AsciiUpperShiftOnlyOnNextCharacter", {235, 66, 66}, "\xC1" "A"},
        DecodeCase{"UnusedAsciiValuesHaveNoCharacter", {242, 66, 255, 67}, "AB"},
        DecodeCase{"C40Triplet", {230, 89, 233}, "ABC"},  // 14, 15, 16
        DecodeCase{"C40UnlatchBackToAscii", {230, 89, 233, 254, 142}, "ABC12"},
        DecodeCase{"C40Shift2Punctuation", {230, 6, 79}, "!A"},  // 1, 0, 14
        DecodeCase{"C40SecondCodewordZero", {230, 10, 0}, "\\Z"},  // 1, 23, 39
        DecodeCase{"C40FirstCodewordZero", {230, 0, 18, 66}, "DA"},  // 0, 0, 17: Shift 1 then 'D'
        DecodeCase{"C40Shift2Value28HasNoCharacter", {230, 10, 175}, "A"},  // 1, 28, 14
        DecodeCase{"C40Shift1ValueZeroHasNoCharacter", {230, 0, 15}, "A"},  // 0, 0, 14
        DecodeCase{"C40Shift3Value35HasNoCharacter", {230, 18, 7}, "A"},  // 2, 35, 14
        // The pair 0, 0 stands for -1: no character, and a pending shift is dropped.
        DecodeCase{"X12PairOfZerosHasNoCharacter", {238, 0, 0}, ""},
        DecodeCase{"C40PairOfZerosAfterShiftHasNoCharacter", {230, 19, 57, 0, 0}, "  "},  // 3, 3, 0
        DecodeCase{"TextPairOfZerosAfterShiftHasNoCharacter", {239, 19, 57, 0, 0}, "  "},
        DecodeCase{"C40PairOfZerosThenTriplet", {230, 0, 0, 89, 233}, "ABC"},
        DecodeCase{"C40Shift3Byte", {230, 12, 143}, "`A"},  // 2, 0, 14
        DecodeCase{"C40LoneLastCodewordIsAscii", {230, 89, 233, 66}, "ABCA"},
        DecodeCase{"TextLowerCase", {239, 89, 233}, "abc"},
        DecodeCase{"TextUpperShift", {239, 10, 255}, "\xE1"},  // 1, 30, 14
        DecodeCase{"TextShift3Capital", {239, 12, 183}, "Aa"},  // 2, 1, 14
        DecodeCase{"X12Triplet", {238, 89, 233}, "ABC"},
        DecodeCase{"X12SpecialCharacters", {238, 0, 43}, "\r*>"},  // 0, 1, 2
        DecodeCase{"X12ValueAbove39HasNoCharacter", {238, 255, 255}, "YA"},  // 40, 38, 14
        DecodeCase{"X12LoneLastCodewordIsAscii", {238, 89, 233, 142}, "ABC12"},
        // EDIFACT: "ABCD" is the values 1, 2, 3, 4; unlatch is 31, its codeword's other bits zero.
        DecodeCase{"EdifactTriple", {66, 240, 4, 32, 196}, "AABCD"},
        DecodeCase{"EdifactBlankDigitAndCaret", {240, 131, 15, 30}, " 0<^"},  // 32, 48, 60, 30
        DecodeCase{"EdifactUnlatchFirst", {240, 124, 122, 123}, "yz"},
        DecodeCase{"EdifactUnlatchSecond", {240, 5, 240, 122}, "Ay"},
        DecodeCase{"EdifactUnlatchThird", {240, 4, 39, 192, 122}, "ABy"},
        DecodeCase{"EdifactUnlatchFourth", {240, 4, 32, 223, 122}, "ABCy"},
        DecodeCase{"EdifactLastTwoCodewordsAreAscii", {240, 4, 32, 196, 66, 67}, "ABCDAB"},
        // From dmtxwrite's listing for the bytes a b 0x80 0xFF 0x00 z in Base 256.
        DecodeCase{"Base256Field", {231, 50, 34, 185, 108, 129, 24, 39, 129, 70},
                   std::string("ab\x80\xff\x00z", 6)},
        // Length codeword 44 at position 2 unrandomises to 0: the field runs to the end.
        DecodeCase{"Base256FieldToEnd", {231, 44, 2, 153}, std::string("AB")},
        // Length 5 runs past the last data codeword and stops there.
        DecodeCase{"Base256FieldCutAtEnd", {231, 49, 2}, "A"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// What the data says about itself: FNC1, the macros, Structured Append, Reader Programming and
// ECI (ISO/IEC 16022:2006, 5.2.4, 5.4 and 5.6), with the text decoded on after each.
struct FactsCase {
  const char* name;
  std::vector<std::int32_t> codewords;
  std::string expected;
  std::uint32_t flags;
  // Zero when the case carries no ECI.
  std::uint32_t eci = 0;
  std::array<int, 3> append = {0, 0, 0};  // position, total, file identification
};

void PrintTo(const FactsCase& c, std::ostream* out) { *out << c.name; }

class DataFactsTest : public ::testing::TestWithParam<FactsCase> {};

// Structured Append takes its position from the high nibble plus 1 and its total from 17 minus the
// low nibble: 0x1E gives 2 of 3. The file identifier is (c1 - 1) * 254 + (c2 - 1), so 254, 254
// gives 64515. An ECI of one codeword is c - 1. Two codewords give (c1 - 128) * 254 + c2 - 1 +
// 127, so 191, 254 gives 16382. Three codewords add 16383 to the weighted sum.
TEST_P(DataFactsTest, DecodesTextAndFacts) {
  const FactsCase& c = GetParam();
  char text[64];
  DataFacts facts;
  facts.flags = 0xFFFF;  // overwritten whole
  const std::size_t length =
      DecodeDataCodewords(c.codewords.data(), static_cast<int>(c.codewords.size()), text, sizeof text, &facts);
  EXPECT_FALSE(facts.malformed);
  EXPECT_EQ(std::string(text, length), c.expected);
  EXPECT_EQ(facts.flags, c.flags);
  EXPECT_EQ(facts.eci, c.eci);
  EXPECT_EQ(facts.appendPosition, c.append[0]);
  EXPECT_EQ(facts.appendTotal, c.append[1]);
  EXPECT_EQ(facts.appendFileId, c.append[2]);
}

// Short names for the flag bits so the case table stays readable.
constexpr std::uint32_t kGs1 = LUMOBARDMREADER_FLAG_GS1;
constexpr std::uint32_t kAim = LUMOBARDMREADER_FLAG_AIM;
constexpr std::uint32_t kEci = LUMOBARDMREADER_FLAG_ECI;
constexpr std::uint32_t kMoreEci = LUMOBARDMREADER_FLAG_MORE_ECI;
constexpr std::uint32_t kAppend = LUMOBARDMREADER_FLAG_STRUCTURED_APPEND;

// C40 and Text pairs as above: 87, 196 is 14, 1, 27 ("A" or "a", then Shift 2 FNC1).
INSTANTIATE_TEST_SUITE_P(
    Facts, DataFactsTest,
    ::testing::Values(
        FactsCase{"PlainHasNoFlags", {66, 67}, "AB", 0},
        FactsCase{"Fnc1FirstIsGs1", {232, 131, 66}, "01A", kGs1},
        FactsCase{"Fnc1LaterIsGroupSeparator", {232, 131, 66, 232, 141}, "01A\x1D" "11", kGs1},
        FactsCase{"Fnc1AfterLetterIsAim", {66, 232, 67}, "AB", kAim},
        FactsCase{"Fnc1AfterDigitPairIsAim", {142, 232, 66}, "12A", kAim},
        FactsCase{"Fnc1AfterTwoLettersIsGroupSeparator", {66, 67, 232, 68}, "AB\x1D" "C", 0},
        FactsCase{"C40Fnc1FirstIsGs1", {230, 10, 135}, "A", kGs1},  // 1, 27, 14
        FactsCase{"C40Fnc1LaterIsGroupSeparator", {230, 87, 196}, "A\x1D", 0},
        FactsCase{"TextFnc1LaterIsGroupSeparator", {239, 87, 196}, "a\x1D", 0},
        FactsCase{"Macro05FramesTheData", {236, 66}, "[)>\x1E" "05\x1D" "A\x1E\x04", LUMOBARDMREADER_FLAG_MACRO_05},
        FactsCase{"Macro06FramesTheDataBeforePad", {237, 66, 129, 200}, "[)>\x1E" "06\x1D" "A\x1E\x04",
                  LUMOBARDMREADER_FLAG_MACRO_06},
        FactsCase{"Macro05ThenFnc1IsGroupSeparator", {236, 66, 232, 67}, "[)>\x1E" "05\x1D" "A\x1D" "B\x1E\x04",
                  LUMOBARDMREADER_FLAG_MACRO_05},
        FactsCase{"ReaderProgrammingDecodesOn", {234, 66}, "A", LUMOBARDMREADER_FLAG_READER_PROGRAMMING},
        // Symbol 2 of 3, file (1 - 1) * 254 + (2 - 1).
        FactsCase{"StructuredAppendDecodesOn", {233, 0x1E, 1, 2, 66}, "A", kAppend, 0, {2, 3, 1}},
        FactsCase{"StructuredAppendLargestFile", {233, 0xF1, 254, 254, 66}, "A", kAppend, 0, {16, 16, 64515}},
        FactsCase{"StructuredAppendThenFnc1IsGs1", {233, 0x0E, 1, 1, 232, 131}, "01", kAppend | kGs1, 0, {1, 3, 0}},
        FactsCase{"EciOneCodeword", {66, 241, 27, 66}, "AA", kEci, 26},
        FactsCase{"EciTwoCodewords", {241, 128, 1, 66}, "A", kEci, 127},
        FactsCase{"EciTwoCodewordsLargest", {241, 191, 254, 66}, "A", kEci, 16382},
        // 999999 = 16383 + 15 * 64516 + 62 * 254 + 128.
        FactsCase{"EciThreeCodewordsLargest", {241, 207, 63, 129, 66}, "A", kEci, 999999},
        FactsCase{"EciThreeCodewordsSmallest", {241, 192, 1, 1, 66}, "A", kEci, 16383},
        FactsCase{"SecondEciKeepsTheFirst", {241, 27, 66, 241, 4, 67}, "AB", kEci | kMoreEci, 26},
        FactsCase{"AsciiOneIsZeroByte", {1, 66}, std::string("\0A", 2), 0}),
    [](const ::testing::TestParamInfo<FactsCase>& info) { return info.param.name; });

// Data no encoder writes: a first-position codeword elsewhere, a header cut short or out of range.
class MalformedDataTest : public ::testing::TestWithParam<DecodeCase> {};

// Only the malformed mark is checked here. The text decoded from such data is not compared.
TEST_P(MalformedDataTest, IsMarkedMalformed) {
  const std::vector<std::int32_t>& codewords = GetParam().codewords;
  char text[64];
  DataFacts facts;
  DecodeDataCodewords(codewords.data(), static_cast<int>(codewords.size()), text, sizeof text, &facts);
  EXPECT_TRUE(facts.malformed);
}

// Header values that break the rules: 0x10 gives a total of 17 - 0 = 17, above the 16 allowed;
// 0x5E gives position 6 of a total of 3. ECI values run from 1 to 254 in the first codeword. 207,
// 63, 130 is one more than 999999.
INSTANTIATE_TEST_SUITE_P(
    Malformed, MalformedDataTest,
    ::testing::Values(DecodeCase{"StructuredAppendNotFirst", {66, 233, 0x1E, 1, 2}, ""},
                      DecodeCase{"StructuredAppendCutShort", {233, 0x1E, 1}, ""},
                      DecodeCase{"StructuredAppendTotalSeventeen", {233, 0x10, 1, 1}, ""},
                      DecodeCase{"StructuredAppendPositionBeyondTotal", {233, 0x5E, 1, 1}, ""},
                      DecodeCase{"StructuredAppendFileCodewordZero", {233, 0x1E, 0, 1}, ""},
                      DecodeCase{"ReaderProgrammingNotFirst", {66, 234, 66}, ""},
                      DecodeCase{"Macro05NotFirst", {66, 236}, ""},
                      DecodeCase{"Macro06NotFirst", {66, 237}, ""},
                      DecodeCase{"EciAtTheEnd", {66, 241}, ""},
                      DecodeCase{"EciCodewordZero", {241, 0, 66}, ""},
                      DecodeCase{"EciCodeword255", {241, 255, 66}, ""},
                      DecodeCase{"EciSecondCodewordCut", {241, 128}, ""},
                      DecodeCase{"EciThirdCodewordCut", {241, 192, 1}, ""},
                      DecodeCase{"EciAbove999999", {241, 207, 63, 130}, ""}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(DataDecoderTest, LongestDigitTextFitsTheTextArea) {
  // 1558 codewords of 229 each decode to "99", giving 3116 digits. The larger buffer leaves room
  // for the NUL after them.
  const std::vector<std::int32_t> digits(1558, 229);
  std::vector<char> text(3124, 'x');
  const std::size_t length = DecodeDataCodewords(digits.data(), 1558, text.data(), text.size());
  EXPECT_EQ(length, 3116u);
  EXPECT_EQ(std::string(text.data()), std::string(3116, '9'));
}

TEST(DataDecoderTest, OutputStopsAtCapacityWithTerminator) {
  const std::vector<std::int32_t> digits(10, 229);
  char text[6];
  // Ten digit pairs would give 20 digits, but a 6-byte buffer holds 5 and the NUL. The third pair
  // is cut after its first digit.
  EXPECT_EQ(DecodeDataCodewords(digits.data(), 10, text, sizeof text), 5u);
  EXPECT_STREQ(text, "99999");
}

TEST(DataDecoderTest, Base256TwoCodewordLengthUsesEachCodewordsOwnPosition) {
  // Length codewords 38 (position 2) and 193 (position 3) unrandomise to 250 and 0: a field of
  // 250 bytes, after which ASCII resumes.
  std::vector<std::int32_t> codewords = {231, 38, 193};
  // The length 250 is read as (250 - 249) * 250 + 0. The 250 zero data codewords fill positions 4
  // to 253, and 66 after them decodes as ASCII 'A'.
  codewords.resize(3 + 250, 0);
  codewords.push_back(66);
  std::vector<char> text(400);
  const std::size_t length = DecodeDataCodewords(codewords.data(), static_cast<int>(codewords.size()),
                                                 text.data(), text.size());
  ASSERT_EQ(length, 251u);
  // The first field byte is the zero codeword at position 4, so it is unrandomised with that
  // position.
  EXPECT_EQ(static_cast<unsigned char>(text[0]), Unrandomize255(4, 0));
  EXPECT_EQ(text[250], 'A');
}

// Position p subtracts ((149 * p) mod 255) + 1 and adds 256 below zero. For example, position 2
// takes 0 - 44 = -44 to 212.
TEST(DataDecoderTest, UnrandomizeWrapsBelowZero) {
  // Position 1 subtracts 150; position 2 subtracts 44.
  EXPECT_EQ(Unrandomize255(1, 150), 0);
  EXPECT_EQ(Unrandomize255(1, 149), 255);
  EXPECT_EQ(Unrandomize255(2, 44), 0);
  EXPECT_EQ(Unrandomize255(2, 0), 212);
}

}  // namespace
}  // namespace dmreader
