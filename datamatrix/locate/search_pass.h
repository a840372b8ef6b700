#pragma once

#include <cstdint>

#include "image/status.h"
#include "locate/candidate_search.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// One pass of the symbol search over the 1-bit working image. Found symbols are appended to
// scanner.results at index scanner.count (count rises), never beyond scanner.maximum entries; the
// array holds scanner.maximum zero-filled entries. The pass field is left for the caller to set.
// The image's frame is cleared. Returns kOk, or kOutOfMemory with the results stored so far kept.
Status RunSearchPass(ScImage& image, const SearchArea& area, BarScanner& scanner);

}  // namespace dmreader
