#include "image/colour_to_grey.h"

#include <array>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define DM_COLOUR_VECTOR_KERNEL 1
#include <immintrin.h>
#endif

namespace dmreader {
namespace {

// 30 R + 59 G + 11 B + 50 spread over three tables, and its division by 100 as a fourth: table
// look-ups outrun three multiplies and a division on every target, x87 and SSE2 alike.
struct GreyTables {
  std::array<std::uint16_t, 256> red{};
  std::array<std::uint16_t, 256> green{};
  std::array<std::uint16_t, 256> blue{};
  std::array<std::uint8_t, 30 * 255 + 59 * 255 + 11 * 255 + 50 + 1> hundredths{};
};

constexpr GreyTables MakeGreyTables() {
  GreyTables tables;
  for (std::uint32_t level = 0; level < 256; ++level) {
    tables.red[level] = static_cast<std::uint16_t>(30 * level);
    tables.green[level] = static_cast<std::uint16_t>(59 * level);
    tables.blue[level] = static_cast<std::uint16_t>(11 * level + 50);
  }
  for (std::uint32_t sum = 0; sum < tables.hundredths.size(); ++sum) {
    tables.hundredths[sum] = static_cast<std::uint8_t>(sum / 100);
  }
  return tables;
}

constexpr GreyTables kGreyTables = MakeGreyTables();

#ifdef DM_COLOUR_VECTOR_KERNEL

// Eight pixels (24 bytes) as eight 16-bit grey levels. The bytes are gathered into (blue, green)
// and (red, 0) pairs, which one multiply-add each weighs and sums: at most 25 550 with the 50, so
// no lane overflows. Dividing by 100 is a multiply by 41 944 / 2^22, exact for every sum up to
// 25 550 (the error stays below 0.006 and no sum lies that close below a multiple of 100).
__attribute__((target("ssse3"))) inline __m128i GreyOfEight(const std::uint8_t* colour) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));       // pixels 0..4
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + 8));  // pixels 5..7
  const __m128i blueGreenFirst = _mm_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1);
  const __m128i blueGreenSecond = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, 8, 10, 11, 13, 14);
  const __m128i redFirst = _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1);
  const __m128i redSecond = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1);
  const __m128i blueGreen = _mm_or_si128(_mm_shuffle_epi8(first, blueGreenFirst), _mm_shuffle_epi8(second, blueGreenSecond));
  const __m128i red = _mm_or_si128(_mm_shuffle_epi8(first, redFirst), _mm_shuffle_epi8(second, redSecond));
  const __m128i blueGreenWeights = _mm_setr_epi8(11, 59, 11, 59, 11, 59, 11, 59, 11, 59, 11, 59, 11, 59, 11, 59);
  const __m128i redWeights = _mm_setr_epi8(30, 0, 30, 0, 30, 0, 30, 0, 30, 0, 30, 0, 30, 0, 30, 0);
  __m128i sum = _mm_add_epi16(_mm_maddubs_epi16(blueGreen, blueGreenWeights), _mm_maddubs_epi16(red, redWeights));
  sum = _mm_add_epi16(sum, _mm_set1_epi16(50));
  return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(41944))), 6);
}

__attribute__((target("ssse3"))) std::uint32_t ConvertBySsse3(const std::uint8_t* colour, std::uint32_t count,
                                                              std::uint8_t* grey) {
  std::uint32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m128i low = GreyOfEight(colour + 3 * x);
    const __m128i high = GreyOfEight(colour + 3 * x + 24);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + x), _mm_packus_epi16(low, high));
  }
  return x;
}

bool HasSsse3() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return has;
}

#endif

}  // namespace

void ConvertColourRowByTable(const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey) {
  const GreyTables& t = kGreyTables;
  for (std::uint32_t x = 0; x < count; ++x, colour += 3) {
    grey[x] = t.hundredths[t.red[colour[2]] + t.green[colour[1]] + t.blue[colour[0]]];
  }
}

bool ColourRowsConvertedByVector() {
#ifdef DM_COLOUR_VECTOR_KERNEL
  return HasSsse3();
#else
  return false;
#endif
}

void ConvertColourRow(const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey) {
  std::uint32_t done = 0;
#ifdef DM_COLOUR_VECTOR_KERNEL
  if (HasSsse3()) done = ConvertBySsse3(colour, count, grey);
#endif
  ConvertColourRowByTable(colour + 3 * static_cast<std::size_t>(done), count - done, grey + done);
}

}  // namespace dmreader
