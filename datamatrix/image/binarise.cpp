#include "image/binarise.h"

#include <bitset>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "image/image_allocation.h"
#include "image/sc_image.h"

namespace dmreader {
namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
using OwnedBlock = std::unique_ptr<std::uint8_t, FreeBlock>;

// A page is mostly paper of nearly one level, so consecutive pixels hit the same counter and each
// increment would wait for the previous one's store. Eight pixels of one level (blank paper) are
// counted in a register until the level changes; mixed ones go to four counter sets, one per byte
// lane of a 32-bit word, so four increments are in flight. The sets are summed once at the end.
class SplitHistogram {
 public:
  void Add(const std::uint8_t* grey, std::uint32_t count) {
    constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
    // Locals, not the members: the counters are of the same type, so the compiler would have to
    // reload members after every increment.
    std::uint32_t uniformLevel = uniformLevel_;
    std::uint32_t uniformCount = uniformCount_;
    std::uint32_t x = 0;
    for (; x + 8 <= count; x += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, grey + x, 8);
      const auto first = static_cast<std::uint32_t>(eight & 0xFF);
      if (eight == first * kEveryByte) {
        if (first != uniformLevel) {
          lanes_[0][uniformLevel] += uniformCount;
          uniformLevel = first;
          uniformCount = 0;
        }
        uniformCount += 8;
        continue;
      }
      // Byte order does not matter here: every byte is counted once, whichever lane takes it.
      const auto low = static_cast<std::uint32_t>(eight);
      const auto high = static_cast<std::uint32_t>(eight >> 32);
      ++lanes_[0][low & 0xFF];
      ++lanes_[1][(low >> 8) & 0xFF];
      ++lanes_[2][(low >> 16) & 0xFF];
      ++lanes_[3][low >> 24];
      ++lanes_[0][high & 0xFF];
      ++lanes_[1][(high >> 8) & 0xFF];
      ++lanes_[2][(high >> 16) & 0xFF];
      ++lanes_[3][high >> 24];
    }
    for (; x < count; ++x) ++lanes_[0][grey[x]];
    uniformLevel_ = uniformLevel;
    uniformCount_ = uniformCount;
  }

  GreyHistogram Sum() const {
    GreyHistogram histogram{};
    for (const GreyHistogram& lane : lanes_) {
      for (std::size_t level = 0; level < histogram.size(); ++level) histogram[level] += lane[level];
    }
    histogram[uniformLevel_] += uniformCount_;
    return histogram;
  }

 private:
  GreyHistogram lanes_[4]{};
  std::uint32_t uniformLevel_ = 255;
  std::uint32_t uniformCount_ = 0;
};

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

Status BinariseRows(const StoredPixelRows& rows, ScImage& image) {
  try {
    GreyRowReader reader(rows);
    // Two passes over the rows: the level depends on the whole page's histogram.
    SplitHistogram histogram;
    for (std::uint32_t stored = 0; stored < rows.height; ++stored) histogram.Add(reader.Row(stored), rows.width);
    const auto level = static_cast<std::uint8_t>(BinarisationLevel(IteratedMeansThreshold(histogram.Sum())));

    image.width = rows.width;
    image.height = rows.height;
    image.bitDepth = 1;
    if (const Status status = AllocateImage(image); status != kOk) return status;
    const bool darkIsSet = image.polarity == SC_POLARITY_ENTRY0_WHITE;
    for (std::uint32_t stored = 0; stored < rows.height; ++stored) {
      WriteBilevelRow(reader.Row(stored), rows.width, level, darkIsSet, StoredRow(image, stored));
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
