#include "api/scan_frame.h"

#include <chrono>
#include <cstdlib>

#include "api/search_options.h"
#include "decode/result_metadata.h"
#include "image/bilevel_edits.h"
#include "image/bilevel_import.h"
#include "image/owned_image.h"
#include "thorough/thorough_search.h"

namespace dmreader {
namespace {

std::uint32_t LastIndex(std::uint32_t start, std::uint32_t extent, std::uint32_t limit) {
  // Summed wide: a caller's extent near 2^32 must not wrap round to a small last index.
  const std::uint64_t end = static_cast<std::uint64_t>(start) + extent;
  return extent != 0 && end <= limit ? static_cast<std::uint32_t>(end) : limit - 1;
}

void MarkPass(BarScanner& scanner, std::uint8_t from, std::uint8_t pass) {
  for (std::uint8_t i = from; i < scanner.count; ++i) scanner.results[i].pass = pass;
}

}  // namespace

SearchArea DeriveSearchArea(const BarScanner& scanner, std::uint32_t width, std::uint32_t height) {
  SearchArea area{};
  area.firstColumn = scanner.searchX < width ? scanner.searchX : 0;
  area.firstRow = scanner.searchY < height ? scanner.searchY : 0;
  area.lastColumn = LastIndex(scanner.searchX, scanner.searchWidth, width);
  area.lastRow = LastIndex(scanner.searchY, scanner.searchHeight, height);
  return area;
}

Status ScanBar(BarScanner& scanner) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();

  OwnedImage working;  // lives for this scan only
  ScImage& image = *working;
  Status status = scanner.dibSource == nullptr ? kNoDib : ImportBilevel(image, scanner.dibSource);
  if (status != kOk) {
    // The previous scan's results stay readable.
    scanner.elapsed = 0.0;
    return status;
  }

  const SearchArea area = DeriveSearchArea(scanner, image.width, image.height);
  if (scanner.maximum == 0) scanner.maximum = kDefaultMaximum;
  if (scanner.passFlags == 0 || scanner.passFlags > kBothPasses) scanner.passFlags = kBothPasses;

  scanner.count = 0;
  if (!AllocateResults(scanner)) {
    status = kOutOfMemory;
  } else {
    if (scanner.passFlags & kPassAsGiven) {
      status = RunSearchPass(image, area, scanner);
      MarkPass(scanner, 0, kPassAsGiven);
    }
    if (scanner.passFlags & kPassInverted) {
      const std::uint8_t before = scanner.count;
      // Every reader of the working image goes through its polarity, so swapping it inverts the
      // picture for the search without a pass over the pixels.
      SwapDarkAndLight(image);
      status = RunSearchPass(image, area, scanner);
      MarkPass(scanner, before, kPassInverted);
    }
    if ((SearchOptionsOf(&scanner) & LUMOBARDMREADER_SEARCH_THOROUGH) != 0 &&
        scanner.count < scanner.maximum) {
      const Status thorough = RunThoroughSearch(area, scanner.passFlags, scanner);
      if (thorough != kOk) status = thorough;
    }
  }

  scanner.elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  return status;
}

}  // namespace dmreader
