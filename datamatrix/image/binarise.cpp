#include "image/binarise.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "image/image_allocation.h"
#include "image/split_histogram.h"
#include "image/sc_image.h"

namespace dmreader {
namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
using OwnedBlock = std::unique_ptr<std::uint8_t, FreeBlock>;

// Written branch-free over whole bytes so the compiler turns it into vector compares.
void WriteBilevelRow(const std::uint8_t* grey, std::uint32_t width, std::uint8_t level, bool darkIsSet,
                     std::uint8_t* out) {
  const std::uint8_t flip = darkIsSet ? 0x00 : 0xFF;
  const std::uint32_t wholeBytes = width / 8;
  for (std::uint32_t byte = 0; byte < wholeBytes; ++byte) {
    const std::uint8_t* eight = grey + 8 * byte;
    unsigned bits = 0;
    for (unsigned bit = 0; bit < 8; ++bit) bits = (bits << 1) | static_cast<unsigned>(eight[bit] < level);
    out[byte] = static_cast<std::uint8_t>(bits ^ flip);
  }
  // The remaining pixels of the last partial byte; its unused low bits keep their light value.
  for (std::uint32_t x = wholeBytes * 8; x < width; ++x) {
    const bool dark = grey[x] < level;
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x & 7u));
    if (dark == darkIsSet) {
      out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] | mask);
    } else {
      out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] & ~mask);
    }
  }
}

// Rows of the sample that predicts the level.
constexpr std::uint32_t kSampleRowStep = 16;
// A row none of whose levels lies within this many levels below or above the predicted level
// binarises alike at every level up to this far from it. The sample misses the page's level by a
// level or two at most on real pages; a narrow band leaves few rows to write again.
constexpr std::uint32_t kGuessBand = 2;

// Whether some level lies in guess - band .. guess + band - 1. Counted in byte arithmetic, which
// wraps below zero and so can only widen the band; written as a plain loop so that it vectorises.
bool HasLevelNear(const std::uint8_t* grey, std::uint32_t width, std::uint8_t guess) {
  const auto low = static_cast<std::uint8_t>(guess - kGuessBand);
  std::uint8_t near = 0;
  for (std::uint32_t x = 0; x < width; ++x) {
    near = static_cast<std::uint8_t>(near | (static_cast<std::uint8_t>(grey[x] - low) < 2 * kGuessBand ? 1 : 0));
  }
  return near != 0;
}

}  // namespace

std::uint32_t IteratedMeansThreshold(const GreyHistogram& histogram) {
  return *IterateMeans([&histogram](std::uint32_t threshold) -> std::optional<ClassSums> {
    ClassSums sums;
    for (std::uint32_t level = 0; level < 256; ++level) {
      if (level <= threshold) {
        sums.lowCount += histogram[level];
        sums.lowSum += static_cast<std::uint64_t>(level) * histogram[level];
      } else {
        sums.highCount += histogram[level];
        sums.highSum += static_cast<std::uint64_t>(level) * histogram[level];
      }
    }
    return sums;
  });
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
      const std::uint8_t* grey = reader.Row(stored);
      for (std::uint32_t x = 0; x < rows.width; ++x) ++sample[grey[x]];
    }
    const auto guess = static_cast<std::uint8_t>(BinarisationLevel(IteratedMeansThreshold(sample)));
    std::uint32_t paper = 0;
    for (std::uint32_t level = 1; level < 256; ++level) {
      if (sample[level] > sample[paper]) paper = level;
    }

    image.width = rows.width;
    image.height = rows.height;
    image.bitDepth = 1;
    if (const Status status = AllocateImage(image); status != kOk) return status;
    const bool darkIsSet = image.polarity == SC_POLARITY_ENTRY0_WHITE;
    SplitHistogram histogram(static_cast<std::uint8_t>(paper));
    std::vector<bool> nearGuess(rows.height);
    for (std::uint32_t stored = 0; stored < rows.height; ++stored) {
      const std::uint8_t* grey = reader.Row(stored);
      histogram.Add(grey, rows.width);
      WriteBilevelRow(grey, rows.width, guess, darkIsSet, StoredRow(image, stored));
      nearGuess[stored] = HasLevelNear(grey, rows.width, guess);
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
