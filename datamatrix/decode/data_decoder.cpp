#include "decode/data_decoder.h"

#include <array>
#include <cstring>
#include <string_view>

namespace dmreader {
namespace {

enum class Mode { Ascii, C40, Text, X12, Edifact, Base256 };

// Entries of a 40-value character set that are not bytes.
constexpr std::int16_t kNoCharacter = -1;
constexpr std::int16_t kUpperShift = -2;
constexpr std::int16_t kFnc1 = -3;

using CharacterSet = std::array<std::int16_t, 40>;
// A C40, Text or X12 value that indexes no set: the pair it came from has no character there.
constexpr int kNoValue = 40;

constexpr CharacterSet BasicSet(char firstLetter) {
  CharacterSet set{};
  set.fill(kNoCharacter);  // 0..2 select the shift sets and are handled before any look-up
  set[3] = ' ';
  for (int i = 0; i < 10; ++i) set[4 + i] = static_cast<std::int16_t>('0' + i);
  for (int i = 0; i < 26; ++i) set[14 + i] = static_cast<std::int16_t>(firstLetter + i);
  return set;
}

constexpr CharacterSet Shift1Set() {
  CharacterSet set{};
  set.fill(kNoCharacter);
  // Value 0 would be the byte 0, which ends the text for every zero-terminated reader.
  for (int i = 1; i < 32; ++i) set[i] = static_cast<std::int16_t>(i);
  return set;
}

constexpr CharacterSet Shift2Set() {
  CharacterSet set{};
  set.fill(kNoCharacter);
  int value = 0;
  for (int byte = 33; byte <= 47; ++byte) set[value++] = static_cast<std::int16_t>(byte);
  for (int byte = 58; byte <= 64; ++byte) set[value++] = static_cast<std::int16_t>(byte);
  for (int byte = 91; byte <= 95; ++byte) set[value++] = static_cast<std::int16_t>(byte);
  set[27] = kFnc1;
  set[30] = kUpperShift;
  return set;
}

constexpr CharacterSet C40Shift3Set() {
  CharacterSet set{};
  set.fill(kNoCharacter);
  for (int i = 0; i < 32; ++i) set[i] = static_cast<std::int16_t>(96 + i);
  return set;
}

constexpr CharacterSet TextShift3Set() {
  CharacterSet set{};
  set.fill(kNoCharacter);
  set[0] = '`';
  for (int i = 0; i < 26; ++i) set[1 + i] = static_cast<std::int16_t>('A' + i);
  for (int i = 27; i < 32; ++i) set[i] = static_cast<std::int16_t>(96 + i);
  return set;
}

constexpr CharacterSet X12Set() {
  CharacterSet set = BasicSet('A');
  set[0] = '\r';
  set[1] = '*';
  set[2] = '>';
  return set;
}

// Index: 0 basic set, 1..3 Shift 1..3.
struct TripletSets {
  std::array<CharacterSet, 4> sets;
};
constexpr TripletSets kC40Sets{{BasicSet('A'), Shift1Set(), Shift2Set(), C40Shift3Set()}};
constexpr TripletSets kTextSets{{BasicSet('a'), Shift1Set(), Shift2Set(), TextShift3Set()}};
constexpr CharacterSet kX12Set = X12Set();

constexpr int kUnlatch = 254;

class DataDecoder {
 public:
  DataDecoder(const std::int32_t* codewords, int count, char* text, std::size_t capacity)
      : codewords_(codewords), count_(count), text_(text), capacity_(capacity) {}

  const DataFacts& facts() const { return facts_; }

  std::size_t Run() {
    while (next_ < count_ && !ended_) {
      switch (mode_) {
        case Mode::Ascii: DecodeAscii(Take()); break;
        case Mode::C40: DecodeTripletPair(kC40Sets); break;
        case Mode::Text: DecodeTripletPair(kTextSets); break;
        case Mode::X12: DecodeX12Pair(); break;
        case Mode::Base256: DecodeBase256Field(); break;
        case Mode::Edifact: DecodeEdifactTriple(); break;
      }
    }
    if (macroTrailer_ && !facts_.malformed) {
      Append(0x1E);
      Append(0x04);
    }
    return length_;
  }

 private:
  int Take() { return codewords_[next_++] & 0xFF; }

  void Append(int byte) {
    nothingYet_ = false;
    // One byte stays free for the terminating zero.
    if (length_ + 1 < capacity_) text_[length_++] = static_cast<char>(byte & 0xFF);
  }

  void AppendShifted(int byte) {
    Append(upperShift_ ? byte + 128 : byte);
    upperShift_ = false;
  }

  void Latch(Mode mode) {
    if (mode != Mode::Ascii) latchedAt_ = next_ - 1;
    mode_ = mode;
    shift_ = 0;
    upperShift_ = false;
  }

  // Whether the codeword just taken stands in the first position of the data: the first
  // codeword, or the first after a Structured Append header (ISO/IEC 16022:2006, 5.6).
  bool TookFirstPosition() const { return next_ - 1 == dataStart_; }

  void MarkMalformed() {
    facts_.malformed = true;
    ended_ = true;
  }

  // ISO/IEC 16022:2006, 5.2.4: FNC1 in the first position marks GS1 data, in the second
  // position after one letter or a pair of digits an AIM industry application; anywhere else it
  // separates fields and is transmitted as GS.
  void Fnc1(bool firstPosition, bool secondPosition) {
    if (firstPosition) {
      facts_.flags |= LUMOBARDMREADER_FLAG_GS1;
    } else if (secondPosition) {
      facts_.flags |= LUMOBARDMREADER_FLAG_AIM;
    } else {
      Append(0x1D);
    }
    nothingYet_ = false;
  }

  // ISO/IEC 16022:2006, 5.6: the header's three codewords are the symbol sequence indicator
  // (position - 1 in the high four bits, 17 - total in the low four) and the two file
  // identification codewords, 1..254 each. Only the first codeword of a symbol may start it.
  void StructuredAppend() {
    if (next_ != 1 || count_ - next_ < 3) return MarkMalformed();
    const int sequence = Take();
    const int file1 = Take();
    const int file2 = Take();
    const int position = (sequence >> 4) + 1;
    const int total = 17 - (sequence & 0x0F);
    if (total < 2 || total > 16 || position > total || file1 < 1 || file1 > 254 || file2 < 1 ||
        file2 > 254) {
      return MarkMalformed();
    }
    facts_.flags |= LUMOBARDMREADER_FLAG_STRUCTURED_APPEND;
    facts_.appendPosition = static_cast<std::uint8_t>(position);
    facts_.appendTotal = static_cast<std::uint8_t>(total);
    facts_.appendFileId = static_cast<std::uint16_t>((file1 - 1) * 254 + (file2 - 1));
    dataStart_ = next_;
  }

  // ISO/IEC 16022:2006, 5.4: the ECI designator in one to three codewords.
  void Eci() {
    if (next_ == count_) return MarkMalformed();
    const int c1 = Take();
    std::uint32_t designator;
    if (c1 >= 1 && c1 <= 127) {
      designator = static_cast<std::uint32_t>(c1 - 1);
    } else if (c1 >= 128 && c1 <= 191) {
      if (next_ == count_) return MarkMalformed();
      const int c2 = Take();
      if (c2 < 1 || c2 > 254) return MarkMalformed();
      designator = static_cast<std::uint32_t>((c1 - 128) * 254 + (c2 - 1) + 127);
    } else if (c1 >= 192 && c1 <= 254) {
      if (count_ - next_ < 2) return MarkMalformed();
      const int c2 = Take();
      const int c3 = Take();
      if (c2 < 1 || c2 > 254 || c3 < 1 || c3 > 254) return MarkMalformed();
      designator = static_cast<std::uint32_t>((c1 - 192) * 64516 + (c2 - 1) * 254 + (c3 - 1) + 16383);
      if (designator > 999999) return MarkMalformed();
    } else {
      return MarkMalformed();
    }
    if ((facts_.flags & LUMOBARDMREADER_FLAG_ECI) != 0) {
      facts_.flags |= LUMOBARDMREADER_FLAG_MORE_ECI;
    } else {
      facts_.flags |= LUMOBARDMREADER_FLAG_ECI;
      facts_.eci = designator;
    }
  }

  // ISO/IEC 16022:2006, 5.2.4: the 05 and 06 Macros stand for the header [)> RS 05 GS (06) before
  // the data and RS EOT after it.
  void Macro(int number) {
    for (const char c : std::string_view("[)>\x1E")) Append(c);
    Append('0');
    Append('0' + number);
    Append(0x1D);
    macroTrailer_ = true;
    facts_.flags |= number == 5 ? LUMOBARDMREADER_FLAG_MACRO_05 : LUMOBARDMREADER_FLAG_MACRO_06;
  }

  void DecodeAscii(int w) {
    const bool firstPosition = TookFirstPosition();
    const int previous = next_ >= 2 ? codewords_[next_ - 2] & 0xFF : 0;
    if (w >= 1 && w <= 128) {
      AppendShifted(w - 1);
    } else if (w >= 130 && w <= 229) {
      Append('0' + (w - 130) / 10);
      Append('0' + (w - 130) % 10);
    } else {
      switch (w) {
        case 129:  // pad
          ended_ = true;
          break;
        case 230: Latch(Mode::C40); break;
        case 231: Latch(Mode::Base256); break;
        case 232: {
          // A single letter or a pair of digits before it puts it in the second position.
          const bool letter = (previous >= 66 && previous <= 91) || (previous >= 98 && previous <= 123);
          const bool digits = previous >= 130 && previous <= 229;
          Fnc1(firstPosition && nothingYet_, next_ - 2 == dataStart_ && (letter || digits) &&
                                                 (facts_.flags & LUMOBARDMREADER_FLAG_AIM) == 0);
          break;
        }
        case 233: StructuredAppend(); break;
        case 234:  // ISO/IEC 16022:2006, 5.2.4: Reader Programming, first position only
          if (!firstPosition) return MarkMalformed();
          facts_.flags |= LUMOBARDMREADER_FLAG_READER_PROGRAMMING;
          break;
        case 235: upperShift_ = true; break;
        case 236:
        case 237:
          if (!firstPosition) return MarkMalformed();
          Macro(w == 236 ? 5 : 6);
          break;
        case 238: Latch(Mode::X12); break;
        case 239: Latch(Mode::Text); break;
        case 240: Latch(Mode::Edifact); break;
        case 241: Eci(); break;
        default: break;  // 0 and the unused 242..255 have no character
      }
    }
  }

  // Reads the next pair into three values, each 0..39 or, where the pair has no character there,
  // kNoValue. Returns false when the mode ends instead: an unlatch, or a lone last codeword, which
  // the encoder then wrote in ASCII.
  bool TakeTriplet(int (&values)[3]) {
    const int w1 = Take();
    if (w1 == kUnlatch) {
      Latch(Mode::Ascii);
      return false;
    }
    if (next_ == count_) {
      Latch(Mode::Ascii);
      DecodeAscii(w1);
      return false;
    }
    const int v = 256 * w1 + Take() - 1;
    if (v < 0) {  // the pair 0, 0: below the first pair an encoder writes
      values[0] = values[1] = values[2] = kNoValue;
      return true;
    }
    values[0] = v / 1600;
    values[1] = (v % 1600) / 40;
    values[2] = v % 40;
    return true;
  }

  void DecodeTripletPair(const TripletSets& sets) {
    int values[3];
    if (!TakeTriplet(values)) return;
    for (int value : values) {
      if (value >= kNoValue) {  // a pair 0, 0 or above 64000: no character
        shift_ = 0;
        continue;
      }
      if (shift_ == 0 && value <= 2) {
        shift_ = value + 1;
        continue;
      }
      const std::int16_t entry = sets.sets[shift_][value];
      shift_ = 0;
      if (entry == kUpperShift) {
        upperShift_ = true;
      } else if (entry == kFnc1) {
        // FNC1 as Shift 2 value 27: first position only when the latch into this mode was.
        Fnc1(nothingYet_ && latchedAt_ == dataStart_, false);
      } else if (entry != kNoCharacter) {
        AppendShifted(entry);
      }
    }
  }

  void DecodeX12Pair() {
    int values[3];
    if (!TakeTriplet(values)) return;
    for (int value : values) {
      if (value < kNoValue && kX12Set[value] != kNoCharacter) Append(kX12Set[value]);
    }
  }

  // ISO/IEC 16022:2006, 5.2.8: three codewords carry four 6-bit values, each the low six bits of a
  // byte from 32 to 94 (the bit 0x40 restored where 0x20 is clear). The value 31 unlatches; the
  // rest of the codeword holding its last bit is padding, and ASCII resumes at the next codeword.
  // With fewer than three codewords left the encoder has returned to ASCII without an unlatch.
  void DecodeEdifactTriple() {
    if (count_ - next_ < 3) {
      Latch(Mode::Ascii);
      return;
    }
    const int first = next_;
    const int bits = (Take() << 16) | (Take() << 8) | Take();
    for (int i = 0; i < 4; ++i) {
      int value = (bits >> (18 - 6 * i)) & 0x3F;
      if (value == 31) {
        next_ = first + (6 * i + 5) / 8 + 1;
        Latch(Mode::Ascii);
        return;
      }
      if ((value & 0x20) == 0) value |= 0x40;
      Append(value);
    }
  }

  void DecodeBase256Field() {
    const int lengthPosition = next_ + 1;
    const int d1 = Unrandomize255(lengthPosition, Take());
    int fieldLength;
    if (d1 == 0) {
      fieldLength = count_ - next_;
    } else if (d1 < 250) {
      fieldLength = d1;
    } else {
      if (next_ == count_) {
        ended_ = true;
        return;
      }
      const int secondPosition = next_ + 1;
      const int d2 = Unrandomize255(secondPosition, Take());
      fieldLength = 250 * (d1 - 249) + d2;
    }
    for (int i = 0; i < fieldLength && next_ < count_; ++i) {
      const int position = next_ + 1;
      Append(Unrandomize255(position, Take()));
    }
    Latch(Mode::Ascii);
  }

  const std::int32_t* codewords_;
  int count_;
  char* text_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  int next_ = 0;
  Mode mode_ = Mode::Ascii;
  int shift_ = 0;  // C40 and Text: 0 basic set, 1..3 Shift 1..3 for the next value
  bool upperShift_ = false;
  bool ended_ = false;
  // Index of the codeword in the first position, and of the last latch into a non-ASCII mode.
  int dataStart_ = 0;
  int latchedAt_ = -1;
  // No character and no FNC1 yet.
  bool nothingYet_ = true;
  bool macroTrailer_ = false;
  DataFacts facts_;
};

}  // namespace

int Unrandomize255(int position, int value) {
  const int result = value - ((149 * position) % 255 + 1);
  return result < 0 ? result + 256 : result;
}

std::size_t DecodeDataCodewords(const std::int32_t* codewords, int count, char* text,
                                std::size_t capacity, DataFacts* facts) {
  if (facts != nullptr) *facts = DataFacts{};
  if (text == nullptr || capacity == 0) return 0;
  std::memset(text, 0, capacity);
  if (codewords == nullptr || count <= 0) return 0;
  DataDecoder decoder(codewords, count, text, capacity);
  const std::size_t length = decoder.Run();
  if (facts != nullptr) *facts = decoder.facts();
  return length;
}

}  // namespace dmreader
