#pragma once

#include <cstddef>
#include <cstdint>

namespace dmreader {

// Turns a symbol's corrected data codewords into its text: ASCII (digit pairs, Upper Shift, pad),
// C40, Text, X12, EDIFACT and Base 256. Structured Append,
// Reader Programming, the 05 Macro and ECI end the text. Values that have no character in their
// set produce nothing and leave the following character alone.
//
// `count` is the number of data codewords: a codeword of value 0 is legitimate inside C40, Text
// and X12 pairs and Base 256 fields, so it cannot serve as an end marker. The text area of
// `capacity` bytes is zero-filled first and always ends with a zero byte; the returned length
// counts the decoded bytes, which may include 0 bytes (Base 256, ASCII codeword 1). Never fails.
std::size_t DecodeDataCodewords(const std::int32_t* codewords, int count, char* text,
                                std::size_t capacity);

// The 255-state unrandomising of Base 256 codewords: `position` is the 1-based index of the
// codeword among the symbol's data codewords.
int Unrandomize255(int position, int value);

}  // namespace dmreader
