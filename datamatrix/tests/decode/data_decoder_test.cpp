#include "decode/data_decoder.h"

#include <gtest/gtest.h>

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

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

std::string Decode(const std::vector<std::int32_t>& codewords) {
  char text[64];
  std::memset(text, 'x', sizeof text);
  const std::size_t length =
      DecodeDataCodewords(codewords.data(), static_cast<int>(codewords.size()), text, sizeof text);
  EXPECT_EQ(text[length], '\0');
  return std::string(text, length);
}

class DataDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DataDecoderTest, DecodesToExpectedBytes) {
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
        DecodeCase{"StructuredAppendEndsText", {233, 66}, ""},
        DecodeCase{"ReaderProgrammingEndsText", {66, 234, 66}, "A"},
        DecodeCase{"Macro05EndsText", {236, 66}, ""},
        DecodeCase{"EciEndsText", {66, 241, 3, 66}, "A"},
        DecodeCase{"Macro06IsKeptAsByte", {237, 66}, "\xED" "A"},
        DecodeCase{"Fnc1HasNoCharacter", {232, 66}, "A"},
        DecodeCase{"UnusedAsciiValuesHaveNoCharacter", {242, 66, 255, 67}, "AB"},
        DecodeCase{"C40Triplet", {230, 89, 233}, "ABC"},  // 14, 15, 16
        DecodeCase{"C40UnlatchBackToAscii", {230, 89, 233, 254, 142}, "ABC12"},
        DecodeCase{"C40Shift2Punctuation", {230, 6, 79}, "!A"},  // 1, 0, 14
        DecodeCase{"C40SecondCodewordZero", {230, 10, 0}, "\\Z"},  // 1, 23, 39
        DecodeCase{"C40FirstCodewordZero", {230, 0, 18, 66}, "DA"},  // 0, 0, 17: Shift 1 then 'D'
        DecodeCase{"C40Shift2Fnc1HasNoCharacter", {230, 10, 135}, "A"},  // 1, 27, 14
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

TEST(DataDecoderTest, LongestDigitTextFitsTheTextArea) {
  const std::vector<std::int32_t> digits(1558, 229);
  std::vector<char> text(3124, 'x');
  const std::size_t length = DecodeDataCodewords(digits.data(), 1558, text.data(), text.size());
  EXPECT_EQ(length, 3116u);
  EXPECT_EQ(std::string(text.data()), std::string(3116, '9'));
}

TEST(DataDecoderTest, OutputStopsAtCapacityWithTerminator) {
  const std::vector<std::int32_t> digits(10, 229);
  char text[6];
  EXPECT_EQ(DecodeDataCodewords(digits.data(), 10, text, sizeof text), 5u);
  EXPECT_STREQ(text, "99999");
}

TEST(DataDecoderTest, Base256TwoCodewordLengthUsesEachCodewordsOwnPosition) {
  // Length codewords 38 (position 2) and 193 (position 3) unrandomise to 250 and 0: a field of
  // 250 bytes, after which ASCII resumes.
  std::vector<std::int32_t> codewords = {231, 38, 193};
  codewords.resize(3 + 250, 0);
  codewords.push_back(66);
  std::vector<char> text(400);
  const std::size_t length = DecodeDataCodewords(codewords.data(), static_cast<int>(codewords.size()),
                                                 text.data(), text.size());
  ASSERT_EQ(length, 251u);
  EXPECT_EQ(static_cast<unsigned char>(text[0]), Unrandomize255(4, 0));
  EXPECT_EQ(text[250], 'A');
}

TEST(DataDecoderTest, UnrandomizeWrapsBelowZero) {
  // Position 1 subtracts 150; position 2 subtracts 44.
  EXPECT_EQ(Unrandomize255(1, 150), 0);
  EXPECT_EQ(Unrandomize255(1, 149), 255);
  EXPECT_EQ(Unrandomize255(2, 44), 0);
  EXPECT_EQ(Unrandomize255(2, 0), 212);
}

}  // namespace
}  // namespace dmreader
