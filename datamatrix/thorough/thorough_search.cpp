/*
 * Reads the scanner's picture, keeps the parts of the search area whose local contrast suggests
 * print, and tries to decode every four-sided dark outline found in them. Each region is copied
 * into a window, thresholded once for both polarities, and its outlines are decoded in window
 * coordinates, then shifted back into the picture. As-given outlines are read in every region
 * first; the inverted outlines are held per region and read only afterwards. A symbol whose centre
 * falls inside one already in the results is skipped, and the search stops as soon as the result
 * array is full.
 */
#include "thorough/thorough_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "decode/result_metadata.h"
#include "thorough/candidate_regions.h"
#include "thorough/grid_reader.h"
#include "thorough/local_threshold.h"
#include "thorough/quad_candidates.h"

namespace dmreader {
namespace {

using thorough::GreyPicture;
using thorough::Outline;
using thorough::PixelBox;

// A 2x2 mean range below this is paper texture or noise, not print.
constexpr int kBusyContrast = 32;

// Twice the signed area of triangle o, a, b: its sign tells which side of the line o→a the point b
// lies on, and it is zero on the line.
double Side(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InsideResult(const BarcodeResult& result, const Point& p) {
  const Point corner[4] = {{static_cast<double>(result.x1), static_cast<double>(result.y1)},
                           {static_cast<double>(result.x2), static_cast<double>(result.y2)},
                           {static_cast<double>(result.x3), static_cast<double>(result.y3)},
                           {static_cast<double>(result.x4), static_cast<double>(result.y4)}};
  // Inside or on the edge when no two edges put p on opposite sides, which holds for a convex quad
  // of either winding.
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 4; ++i) {
    const double side = Side(corner[i], corner[(i + 1) % 4], p);
    negative |= side < 0;
    positive |= side > 0;
  }
  return !(negative && positive);
}

// Linear over the results stored so far, including ones from earlier passes.
bool AlreadyReported(const BarScanner& scanner, const Point& centre) {
  for (std::uint8_t i = 0; i < scanner.count; ++i) {
    if (InsideResult(scanner.results[i], centre)) return true;
  }
  return false;
}

// Mean of the four corners, used as the point tested against reported symbols.
Point Centre(const Outline& outline) {
  return {(outline[0].x + outline[1].x + outline[2].x + outline[3].x) / 4,
          (outline[0].y + outline[1].y + outline[2].y + outline[3].y) / 4};
}

// The region, inverted or not, as a picture of its own.
void CopyWindow(const GreyPicture& picture, const PixelBox& box, bool invert, GreyPicture& window) {
  // Box bounds are inclusive, hence the +1.
  const std::uint32_t width = box.right - box.left + 1;
  const std::uint32_t height = box.bottom - box.top + 1;
  std::uint8_t* to = window.Allocate(width, height);
  for (std::uint32_t y = 0; y < height; ++y, to += width) {
    const std::uint8_t* from = picture.Row(box.top + y) + box.left;
    for (std::uint32_t x = 0; x < width; ++x) to[x] = invert ? static_cast<std::uint8_t>(255 - from[x]) : from[x];
  }
}

// Corners are reported as the outermost pixels of the symbol: each outer corner of the continuous
// outline moves half a pixel towards the symbol's centre, then to the pixel it lies in.
std::int32_t ToPixel(double corner, double centre, std::uint32_t limit) {
  // For an outline edge at 10.0 with the centre at 50: inward 10.5, less 0.5 is 10.0, and +0.5
  // truncates to pixel 10. For the far edge at 60.0: 59.5, then 59.0, then pixel 59. So [10, 60)
  // gives outermost pixels 10 and 59.
  const double inward = corner + (centre > corner ? 0.5 : -0.5);
  // Clamped to [0, limit - 1] so the later +0.5 and truncation round a non-negative value.
  const double clamped = std::fmin(std::fmax(inward - 0.5, 0.0), static_cast<double>(limit - 1));
  return static_cast<std::int32_t>(clamped + 0.5);
}

void StoreResult(const Outline& outline, const DecodeContext& context, const GreyPicture& picture,
                 std::uint8_t pass, BarcodeResult& result) {
  const Point centre = Centre(outline);
  std::int32_t* fields[4][2] = {{&result.x1, &result.y1}, {&result.x2, &result.y2},
                                {&result.x3, &result.y3}, {&result.x4, &result.y4}};
  for (int c = 0; c < 4; ++c) {
    *fields[c][0] = ToPixel(outline[static_cast<std::size_t>(c)].x, centre.x, picture.width());
    *fields[c][1] = ToPixel(outline[static_cast<std::size_t>(c)].y, centre.y, picture.height());
  }
  result.rows = context.rows;
  result.columns = context.columns;
  result.pass = pass;
  // Text is cut to leave room for the terminating zero.
  const std::size_t length = std::min<std::size_t>(context.textLength, sizeof result.value - 1);
  std::memcpy(result.value, context.text, length);
  result.value[length] = '\0';
}

}  // namespace

Status RunThoroughSearch(const SearchArea& area, std::uint8_t passFlags, BarScanner& scanner) {
  try {
    GreyPicture picture;
    if (const Status status = picture.Read(scanner.dibSource); status != kOk) {
      return status;
    }
    const PixelBox whole{area.firstColumn, area.firstRow, std::min(area.lastColumn, picture.width() - 1),
                         std::min(area.lastRow, picture.height() - 1)};
    const std::vector<PixelBox> regions = thorough::FindBusyRegions(picture, whole, kBusyContrast);
    // One context is reused for every candidate, so per-read fields are reset before each read.
    auto context = std::make_unique<DecodeContext>();
    // Tries the candidates of one region (coordinates of its window); false once the array is full.
    auto read = [&](const PixelBox& box, const GreyPicture& window,
                    const std::vector<thorough::QuadCandidate>& candidates, std::uint8_t pass) {
      for (const thorough::QuadCandidate& candidate : candidates) {
        if (scanner.count >= scanner.maximum) return false;
        Outline outline = candidate.corners;
        for (Point& corner : outline) {
          corner.x += box.left;
          corner.y += box.top;
        }
        // Checked on the rough outline first to avoid decoding a symbol that is already known.
        if (AlreadyReported(scanner, Centre(outline))) continue;
        Outline found;
        context->mirrored = false;
        // Corners are still in window coordinates here, matching the window picture.
        if (!thorough::ReadQuadrilateral(window, candidate.corners, *context, found)) {
          // Read as its mirror image (corners in the other turning sense), then reported clockwise.
          const auto& c = candidate.corners;
          // Reversing the turning sense keeps p1 and swaps p2 with p4.
          if (!thorough::ReadQuadrilateral(window, {c[0], c[3], c[2], c[1]}, *context, found)) continue;
          // Puts the mirrored read's corners back into clockwise order for reporting.
          found = {found[2], found[1], found[0], found[3]};
          context->mirrored = true;
        }
        for (Point& corner : found) {
          corner.x += box.left;
          corner.y += box.top;
        }
        // Checked again because the decoded outline can differ from the candidate.
        if (AlreadyReported(scanner, Centre(found))) continue;
        StoreResult(found, *context, picture, pass, scanner.results[scanner.count]);
        StoreResultMetadata(scanner, scanner.count, *context);
        ++scanner.count;
      }
      return true;
    };

    // Both polarities are thresholded in one pass per region; the picture as given is read first
    // in every region, then the negative's candidates, kept until then.
    const bool asGiven = passFlags & 1;
    const bool inverted = passFlags & 2;
    std::vector<std::vector<thorough::QuadCandidate>> invertedCandidates(regions.size());
    GreyPicture window;
    std::vector<std::uint8_t> dark, darkInverted;
    for (std::size_t r = 0; r < regions.size(); ++r) {
      const PixelBox& box = regions[r];
      CopyWindow(picture, box, false, window);
      // A null output skips thresholding for that polarity.
      thorough::ThresholdLocally(window, asGiven ? &dark : nullptr, inverted ? &darkInverted : nullptr);
      if (inverted) invertedCandidates[r] = thorough::FindQuadCandidates(darkInverted, window.width(), window.height());
      if (asGiven &&
          !read(box, window, thorough::FindQuadCandidates(dark, window.width(), window.height()), kPassThoroughAsGiven)) {
        // The array is full, so no later region or the inverted pass can add anything.
        return kOk;
      }
    }
    for (std::size_t r = 0; r < regions.size(); ++r) {
      if (invertedCandidates[r].empty()) continue;
      // The window buffer has been overwritten by later regions, so it is copied again, this time
      // inverted.
      CopyWindow(picture, regions[r], true, window);
      if (!read(regions[r], window, invertedCandidates[r], kPassThoroughInverted)) return kOk;
    }
  } catch (const std::bad_alloc&) {
    // Results stored before the failure stay counted in scanner.count.
    return kOutOfMemory;
  }
  return kOk;
}

}  // namespace dmreader
