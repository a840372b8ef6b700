#include "locate/search_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstring>
#include <memory>
#include <new>

#include "decode/decode_context.h"
#include "decode/result_metadata.h"
#include "decode/size_attempts.h"
#include "image/bilevel_edits.h"
#include "locate/bit_plane.h"
#include "locate/symbol_locator.h"

namespace dmreader {
namespace {

// How much longer than the other the solid edge from corner 4 to corner 1 must be for the
// rectangles to be tried mirrored.
constexpr double kMirroredRectangleRatio = 1.2;

// Longest value a result can carry; the field keeps one byte for the terminating NUL.
constexpr std::size_t kMaxValueBytes = sizeof(BarcodeResult::value) - 1;

std::int32_t ToPixel(double coordinate) { return static_cast<std::int32_t>(coordinate + 0.5); }

BitPlane PlaneOf(const ScImage& image) {
  return {image.pixels, image.width, image.height, image.stride,
          static_cast<std::uint8_t>(image.polarity == SC_POLARITY_ENTRY0_BLACK ? 0xFF : 0x00)};
}

void StoreResult(const DecodeContext& context, BarcodeResult& result) {
  const LocatedSymbol& symbol = context.head;
  result.x1 = ToPixel(symbol.corner1.x);
  result.y1 = ToPixel(symbol.corner1.y);
  result.x2 = ToPixel(symbol.corner2.x);
  result.y2 = ToPixel(symbol.corner2.y);
  result.x3 = ToPixel(symbol.corner3.x);
  result.y3 = ToPixel(symbol.corner3.y);
  result.x4 = ToPixel(symbol.corner4.x);
  result.y4 = ToPixel(symbol.corner4.y);
  result.rows = context.rows;
  result.columns = context.columns;
  const std::size_t length = std::min<std::size_t>(context.textLength, kMaxValueBytes);
  std::memcpy(result.value, context.text, length);
  result.value[length] = '\0';
}

double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Reads the located symbol as its mirror image: corners 1 and 3 swap places, so rows are sampled
// along the edge that normally carries the columns. A symbol printed or photographed through the
// back of its label reads this way. The corners are swapped back for the result.
bool DecodeMirrored(const SizeAttempt& attempt, bool checkBorder, const ScImage& image, DecodeContext& context) {
  std::swap(context.head.corner1, context.head.corner3);
  const bool decoded = (!checkBorder || attempt.SizeCheck(context, image) == kOk) &&
                       attempt.SizeDecoder(context, image) == kOk;
  std::swap(context.head.corner1, context.head.corner3);
  context.mirrored = decoded;
  return decoded;
}

// Tries the four placements of the L border on one candidate and, for each, the sizes in table
// order. True when a size decoded; the context then holds the symbol.
bool DecodeCandidate(const Candidate& candidate, const ScImage& image, DecodeContext& context) {
  if (!candidate.hasProfiles()) return false;
  CandidateEdges edges(candidate);
  const double shortestEdge = ShortestFinderEdge();
  for (int hypothesis = 0; hypothesis < kHypothesisCount; ++hypothesis) {
    // A placement with an edge too short for every size can locate, but never decode; its other
    // side then need not be fitted.
    if (edges.Vertical(hypothesis).length < shortestEdge || edges.Horizontal(hypothesis).length < shortestEdge) {
      continue;
    }
    std::memset(static_cast<void*>(&context), 0, sizeof context);
    if (LocateSymbol(candidate, hypothesis, edges, context.head) != kOk) continue;
    ClampCorners(context.head, image.width, image.height);
    // A mirrored rectangle has its long side along the solid edge that a readable one has its
    // short side on; a mirrored square passes the border test as it is and fails to decode.
    const bool longSideUp = Distance(context.head.corner4, context.head.corner1) >
                            kMirroredRectangleRatio * Distance(context.head.corner4, context.head.corner3);
    for (const SizeAttempt& attempt : SizeAttempts()) {
      if (attempt.SizeCheck(context, image) == kOk) {
        if (attempt.SizeDecoder(context, image) == kOk) return true;
        if (attempt.size->isSquare() && DecodeMirrored(attempt, false, image, context)) return true;
      } else if (!attempt.size->isSquare() && longSideUp && DecodeMirrored(attempt, true, image, context)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

Status RunSearchPass(ScImage& image, const SearchArea& area, BarScanner& scanner) {
  if (scanner.results == nullptr || scanner.count >= scanner.maximum) return kOk;
  if (image.pixels == nullptr || image.bitDepth != 1) return kOk;

  const Status cleared = ClearFrame(image);
  if (cleared != kOk) return cleared;

  std::unique_ptr<DecodeContext> context(new (std::nothrow) DecodeContext);
  if (!context) return kOutOfMemory;
  CandidateSearch search;
  // Memory running out while candidates are gathered ends the pass before anything is stored.
  if (search.Find(PlaneOf(image), area) != kOk) return kOutOfMemory;

  for (const Candidate* candidate = search.head(); candidate != nullptr;
       candidate = candidate->next) {
    if (!DecodeCandidate(*candidate, image, *context)) continue;
    StoreResult(*context, scanner.results[scanner.count]);
    StoreResultMetadata(scanner, scanner.count, *context);
    ++scanner.count;
    if (scanner.count >= scanner.maximum) break;
  }
  return kOk;
}

}  // namespace dmreader
