#include "image/binarise.h"

#include <bitset>
#include <cstdlib>
#include <memory>

#include "image/image_allocation.h"
#include "image/sc_image.h"

namespace dmreader {
namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
using OwnedBlock = std::unique_ptr<std::uint8_t, FreeBlock>;

// The pixel rows of a detached block, laid out as they were in the image.
struct GreyRows {
  const std::uint8_t* pixels;
  std::uint32_t stride;

  const std::uint8_t* Row(std::uint32_t stored) const { return pixels + static_cast<std::size_t>(stored) * stride; }
};

GreyHistogram HistogramOf(const GreyRows& grey, std::uint32_t width, std::uint32_t height) {
  GreyHistogram histogram{};
  for (std::uint32_t stored = 0; stored < height; ++stored) {
    const std::uint8_t* row = grey.Row(stored);
    for (std::uint32_t x = 0; x < width; ++x) ++histogram[row[x]];
  }
  return histogram;
}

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

}  // namespace

std::uint32_t IteratedMeansThreshold(const GreyHistogram& histogram) {
  std::bitset<256> seen;
  std::uint32_t threshold = 128;
  for (;;) {
    seen.set(threshold);
    std::uint64_t lowCount = 0;
    std::uint64_t lowSum = 0;
    std::uint64_t highCount = 0;
    std::uint64_t highSum = 0;
    for (std::uint32_t level = 0; level < 256; ++level) {
      if (level <= threshold) {
        lowCount += histogram[level];
        lowSum += static_cast<std::uint64_t>(level) * histogram[level];
      } else {
        highCount += histogram[level];
        highSum += static_cast<std::uint64_t>(level) * histogram[level];
      }
    }
    const std::uint64_t next = lowSum / (2 * (lowCount == 0 ? 1 : lowCount)) +
                               highSum / (2 * (highCount == 0 ? 1 : highCount));
    const auto nextThreshold = static_cast<std::uint32_t>(next);  // at most 127 + 127
    if (nextThreshold == threshold || seen.test(nextThreshold)) return nextThreshold;
    threshold = nextThreshold;
  }
}

Status ConvertToGrey(ScImage& image) {
  if (IsEmpty(image)) return kNoPixels;
  if (image.bitDepth != 24) return kOk;
  // The 24-bit rows are read from the detached old block while the 8-bit image is built.
  const GreyRows colour{image.pixels, image.stride};
  OwnedBlock colourBlock(DetachBlock(image));
  image.bitDepth = 8;
  if (const Status status = AllocateImage(image); status != kOk) return status;
  for (std::uint32_t stored = 0; stored < image.height; ++stored) {
    const std::uint8_t* in = colour.Row(stored);
    std::uint8_t* out = StoredRow(image, stored);
    for (std::uint32_t x = 0; x < image.width; ++x, in += 3) out[x] = GreyOf(in[0], in[1], in[2]);
  }
  return kOk;
}

Status Binarise(ScImage& image) {
  if (IsEmpty(image)) return kNoPixels;
  if (image.bitDepth == 1) return kOk;
  if (const Status status = ConvertToGrey(image); status != kOk) return status;

  const GreyRows grey{image.pixels, image.stride};
  OwnedBlock greyBlock(DetachBlock(image));
  const GreyHistogram histogram = HistogramOf(grey, image.width, image.height);
  const auto level = static_cast<std::uint8_t>(BinarisationLevel(IteratedMeansThreshold(histogram)));

  image.bitDepth = 1;
  if (const Status status = AllocateImage(image); status != kOk) return status;
  const bool darkIsSet = image.polarity == SC_POLARITY_ENTRY0_WHITE;
  for (std::uint32_t stored = 0; stored < image.height; ++stored) {
    WriteBilevelRow(grey.Row(stored), image.width, level, darkIsSet, StoredRow(image, stored));
  }
  return kOk;
}

}  // namespace dmreader
