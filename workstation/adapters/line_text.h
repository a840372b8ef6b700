#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zone_line.h"

namespace wexa::adapters {

// One character as the engine read it: its text, confidence (0-100) and the columns of the
// cleaned line picture it covers.
struct ReadCharacter {
  std::string text;
  float confidence = 0;
  int left = 0;
  int right = 0;
  bool startsWord = false;  // the engine put a word break before it
};

// The characters of one reading in reading order with the line's blanks between them, or
// nothing and why they cannot be trusted: every character must lie on print, all print must have
// been read, and a mark much narrower than a digit can only be a "1" or the dash (the engine has
// read a lone "1" as "4" with full confidence).
std::optional<std::string> TextOnLine(const std::vector<ReadCharacter>& characters, const ZoneLine& line,
                                      std::string& doubt);

// Two readings of one line put together print column by column. Where both read a column they
// must agree, and the better of their two confidences counts. A column only one of them read must
// be a narrow full-height mark read as "1" with at least `sure` confidence: the engine skips a lone
// "1" at one scale and reads it at the other. Nothing, and why, when they disagree.
std::optional<std::vector<ReadCharacter>> MergeReadings(const std::vector<ReadCharacter>& first,
                                                        const std::vector<ReadCharacter>& second,
                                                        const ZoneLine& line, float sure, std::string& doubt);

// The least confidence among the characters; 0 for none.
float LeastConfidence(const std::vector<ReadCharacter>& characters);

}  // namespace wexa::adapters
