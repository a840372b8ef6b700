#include "image/binarise.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/image_allocation.h"
#include "image/split_histogram.h"
#include "image/sc_image.h"

namespace dmreader {
namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
using OwnedBlock = std::unique_ptr<std::uint8_t, FreeBlock>;

// Each byte with its bit order turned round.
struct TurnedBits {
  std::uint8_t bits[256]{};
};

constexpr TurnedBits MakeTurnedBits() {
  TurnedBits table;
  for (unsigned value = 0; value < 256; ++value) {
    unsigned turned = 0;
    for (unsigned bit = 0; bit < 8; ++bit) turned |= ((value >> bit) & 1u) << (7 - bit);
    table.bits[value] = static_cast<std::uint8_t>(turned);
  }
  return table;
}

constexpr TurnedBits kBitsTurned = MakeTurnedBits();

// Rows of the sample that predicts the level.
constexpr std::uint32_t kSampleRowStep = 16;
// A row none of whose levels lies within this many levels below or above the predicted level
// binarises alike at every level up to this far from it. The sample misses the page's level by a
// level or two at most on real pages; a narrow band leaves few rows to write again.
constexpr std::uint32_t kGuessBand = 2;

// Whether a grey value lies in the band of kGuessBand levels either side of first + kGuessBand.
bool InGuessBand(std::uint8_t grey, std::uint8_t bandFirst) {
  return static_cast<std::uint8_t>(grey - bandFirst) < 2 * kGuessBand;
}

// Writes the row's bits at `level` (dark below it) and says whether some level of the row lies in
// level - band .. level + band - 1, as the one-pass binarisation needs to know of each row.
// The band is counted in byte arithmetic, which wraps below zero and so can only widen it.
// Written branch-free over whole bytes so the compiler turns it into vector compares.
bool WriteBilevelRow(const std::uint8_t* grey, std::uint32_t width, std::uint8_t level, bool darkIsSet,
                     std::uint8_t* out) {
  const std::uint8_t flip = darkIsSet ? 0x00 : 0xFF;
  const auto bandFirst = static_cast<std::uint8_t>(level - kGuessBand);
  const std::uint32_t wholeBytes = width / 8;
  std::uint32_t byte = 0;
  std::uint8_t near = 0;
#if defined(__SSE2__)
  if (level != 0) {
    // grey < level as grey == min(grey, level - 1), sixteen pixels at a time; the compare mask
    // has the leftmost pixel in its lowest bit, so each byte of it is turned round by a table.
    const __m128i highestDark = _mm_set1_epi8(static_cast<char>(level - 1));
    const __m128i first = _mm_set1_epi8(static_cast<char>(bandFirst));
    const __m128i lastOffset = _mm_set1_epi8(static_cast<char>(2 * kGuessBand - 1));
    __m128i nearLanes = _mm_setzero_si128();
    for (; byte + 2 <= wholeBytes; byte += 2) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + 8 * byte));
      const auto dark = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(sixteen, highestDark), sixteen)));
      out[byte] = static_cast<std::uint8_t>(kBitsTurned.bits[dark & 0xFF] ^ flip);
      out[byte + 1] = static_cast<std::uint8_t>(kBitsTurned.bits[dark >> 8] ^ flip);
      const __m128i offsets = _mm_sub_epi8(sixteen, first);
      nearLanes = _mm_or_si128(nearLanes, _mm_cmpeq_epi8(_mm_min_epu8(offsets, lastOffset), offsets));
    }
    near = _mm_movemask_epi8(nearLanes) != 0 ? 1 : 0;
  }
#endif
  for (; byte < wholeBytes; ++byte) {
    const std::uint8_t* eight = grey + 8 * byte;
    unsigned bits = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      bits = (bits << 1) | static_cast<unsigned>(eight[bit] < level);
      near = static_cast<std::uint8_t>(near | InGuessBand(eight[bit], bandFirst));
    }
    out[byte] = static_cast<std::uint8_t>(bits ^ flip);
  }
  // The remaining pixels of the last partial byte; its unused low bits keep their light value.
  for (std::uint32_t x = wholeBytes * 8; x < width; ++x) {
    const bool dark = grey[x] < level;
    near = static_cast<std::uint8_t>(near | InGuessBand(grey[x], bandFirst));
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x & 7u));
    if (dark == darkIsSet) {
      out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] | mask);
    } else {
      out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] & ~mask);
    }
  }
  return near != 0;
}

}  // namespace

std::uint32_t IteratedMeansThreshold(const GreyHistogram& histogram) {
  return *IterateMeans(
      [&histogram](std::uint32_t threshold) -> std::optional<ClassSums> { return ClassSumsOf(histogram, threshold); });
}

Status BinariseRows(const StoredPixelRows& rows, ScImage& image) {
  try {
    GreyRowReader reader(rows);
    // The level depends on the whole page's histogram, but a page's level rarely moves far from
    // that of a sample of its rows. So every row is counted and written at the sampled level in
    // one pass, while it is at hand, and the rows are noted that hold a level near the sampled
    // one. When the page's level differs, only those rows can differ, and only they are written
    // again; when it differs by more than the band, every row is.
    GreyHistogram sample{};
    for (std::uint32_t stored = 0; stored < rows.height; stored += kSampleRowStep) {
      reader.Prefetch(stored + kSampleRowStep);
      const std::uint8_t* grey = reader.Row(stored);
      for (std::uint32_t x = 0; x < rows.width; ++x) ++sample[grey[x]];
    }
    const auto guess = static_cast<std::uint8_t>(BinarisationLevel(IteratedMeansThreshold(sample)));
    // The most common levels of the sample, and of its dark pixels.
    std::uint32_t paper = 0;
    for (std::uint32_t level = 1; level < 256; ++level) {
      if (sample[level] > sample[paper]) paper = level;
    }
    std::uint32_t ink = 0;
    for (std::uint32_t level = 1; level < guess; ++level) {
      if (sample[level] > sample[ink]) ink = level;
    }

    image.width = rows.width;
    image.height = rows.height;
    image.bitDepth = 1;
    if (const Status status = AllocateImage(image); status != kOk) return status;
    const bool darkIsSet = image.polarity == SC_POLARITY_ENTRY0_WHITE;
    SplitHistogram histogram(static_cast<std::uint8_t>(paper), static_cast<std::uint8_t>(ink));
    std::vector<bool> nearGuess(rows.height);
    for (std::uint32_t stored = 0; stored < rows.height; ++stored) {
      reader.Prefetch(stored + 2);
      const std::uint8_t* grey = reader.Row(stored);
      histogram.Add(grey, rows.width);
      nearGuess[stored] = WriteBilevelRow(grey, rows.width, guess, darkIsSet, StoredRow(image, stored));
    }
    std::optional<std::uint32_t> threshold = histogram.Threshold();
    if (!threshold) {
      // The iteration reached the paper's levels (a page with hardly any contrast): count them
      // one by one.
      GreyHistogram exact{};
      for (std::uint32_t stored = 0; stored < rows.height; ++stored) {
        const std::uint8_t* grey = reader.Row(stored);
        for (std::uint32_t x = 0; x < rows.width; ++x) ++exact[grey[x]];
      }
      threshold = IteratedMeansThreshold(exact);
    }
    const auto level = static_cast<std::uint8_t>(BinarisationLevel(*threshold));
    if (level != guess) {
      const bool withinBand = level + kGuessBand >= guess && level <= guess + kGuessBand;
      for (std::uint32_t stored = 0; stored < rows.height; ++stored) {
        if (withinBand && !nearGuess[stored]) continue;
        WriteBilevelRow(reader.Row(stored), rows.width, level, darkIsSet, StoredRow(image, stored));
      }
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  return kOk;
}

Status Binarise(ScImage& image) {
  if (IsEmpty(image)) return kNoPixels;
  if (image.bitDepth == 1) return kOk;
  const StoredPixelRows rows{image.width, image.height, image.bitDepth, image.stride, image.pixels,
                             static_cast<std::ptrdiff_t>(image.stride)};
  // The old block stays alive, detached, while the 1-bit image is built from it.
  const OwnedBlock source(DetachBlock(image));
  return BinariseRows(rows, image);
}

}  // namespace dmreader
