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

// The same for sixteen pixels (48 bytes) in the two 128-bit lanes of a 256-bit register: pixels
// 0..7 in the low lane, 8..15 in the high one, with the masks and weights of GreyOfEight.
__attribute__((target("avx2"))) inline __m256i GreyOfSixteen(const std::uint8_t* colour) {
  auto at = [](const std::uint8_t* p) { return reinterpret_cast<const __m128i*>(p); };
  const __m256i first = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(at(colour))),
                                                _mm_loadu_si128(at(colour + 24)), 1);
  const __m256i second = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(at(colour + 8))),
                                                 _mm_loadu_si128(at(colour + 32)), 1);
  const __m256i blueGreenFirst = _mm256_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1,
                                                  0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1);
  const __m256i blueGreenSecond = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, 8, 10, 11, 13, 14,
                                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, 8, 10, 11, 13, 14);
  const __m256i redFirst = _mm256_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1,
                                            2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1);
  const __m256i redSecond = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1);
  const __m256i blueGreen =
      _mm256_or_si256(_mm256_shuffle_epi8(first, blueGreenFirst), _mm256_shuffle_epi8(second, blueGreenSecond));
  const __m256i red = _mm256_or_si256(_mm256_shuffle_epi8(first, redFirst), _mm256_shuffle_epi8(second, redSecond));
  __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(blueGreen, _mm256_set1_epi16(static_cast<short>(59 << 8 | 11))),
                                 _mm256_maddubs_epi16(red, _mm256_set1_epi16(30)));
  sum = _mm256_add_epi16(sum, _mm256_set1_epi16(50));
  return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(static_cast<short>(41944))), 6);
}

__attribute__((target("avx2"))) std::uint32_t ConvertByAvx2(const std::uint8_t* colour, std::uint32_t count,
                                                             std::uint8_t* grey) {
  std::uint32_t x = 0;
  for (; x + 32 <= count; x += 32) {
    // Packing works lane by lane (0..7, 16..23 | 8..15, 24..31); the permute puts them in order.
    const __m256i packed = _mm256_packus_epi16(GreyOfSixteen(colour + 3 * x), GreyOfSixteen(colour + 3 * x + 48));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(grey + x), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  return x;
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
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

void ConvertColourRowWith(ColourKernel kernel, const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey) {
  std::uint32_t done = 0;
#ifdef DM_COLOUR_VECTOR_KERNEL
  if (kernel == ColourKernel::kAvx2) done = ConvertByAvx2(colour, count, grey);
  // The SSSE3 loop also takes the sixteen-pixel blocks the 32-pixel AVX2 loop leaves.
  if (kernel != ColourKernel::kTables) done += ConvertBySsse3(colour + 3 * static_cast<std::size_t>(done), count - done, grey + done);
#endif
  ConvertColourRowByTable(colour + 3 * static_cast<std::size_t>(done), count - done, grey + done);
}

ColourKernel BestColourKernel() {
#ifdef DM_COLOUR_VECTOR_KERNEL
  if (HasAvx2()) return ColourKernel::kAvx2;
  if (HasSsse3()) return ColourKernel::kSsse3;
#endif
  return ColourKernel::kTables;
}

void ConvertColourRow(const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey) {
  static const ColourKernel best = BestColourKernel();
  ConvertColourRowWith(best, colour, count, grey);
}

}  // namespace dmreader
