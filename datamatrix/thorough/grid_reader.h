#pragma once

#include <array>
#include <cstdint>

#include "decode/decode_context.h"
#include "locate/located_symbol.h"
#include "thorough/grey_picture.h"
#include "thorough/module_reading.h"

namespace dmreader::thorough {

// How well the outer finder and timing border of a rows x columns symbol matches the picture
// under an outline. A solid or dark timing module must be darker than the quiet zone just outside
// it, a light timing module lighter than its neighbours along the edge; comparing neighbours
// instead of using a threshold keeps the test working under uneven light and blur.
struct BorderFit {
  double solidShare = 0;    // share of solid-edge modules that match, 0..1
  double timingShare = 0;   // share of timing modules that match
  double matchedShare = 0;  // the smaller of the two
  double score = 0;         // the same comparisons summed as contrasts, for refining the outline
  double contrast = 0;      // mean step from the solid edges to the quiet zone, in grey levels
};
BorderFit FitBorder(const GreyPicture& picture, const Outline& outline, int rows, int columns);

// Whether a quadrilateral (clockwise as seen) passes the quick looks that come before any size
// is tried, in some corner turn: a solid L, and at least a few changes between dark and light
// along the two other sides. Most printed marks fail it.
bool MayBeSymbol(const GreyPicture& picture, const std::array<Point, 4>& clockwise);

// Moves the corners in shrinking steps, from half a module to an eighth, while the border score
// rises: the timing modules pull the grid onto the module boundaries.
Outline RefineOutline(const GreyPicture& picture, Outline outline, int rows, int columns);

// Tries the corner turns that show a solid L and the sizes that fit the quadrilateral's pixels and
// the changes counted along its timing sides; the hypotheses whose solid edges match best are
// refined, and the first that decodes wins. Module values are means over each module's centre area; each is called dark against a local
// threshold (a blend of a light and dark level fitted across the symbol and the mean of the
// surrounding modules), with the two pure variants tried when the blend does not correct. On
// success the context holds rows, columns and text as any decode leaves them and `found` the
// outline. Only codewords that pass Reed-Solomon correction are ever decoded.
// `symbolShaped`, when given, tells whether any corner turn showed a solid L and timing-like sides:
// only then is the quadrilateral worth reading as a mirror image.
bool ReadQuadrilateral(const GreyPicture& picture, const std::array<Point, 4>& clockwise,
                       DecodeContext& context, Outline& found, bool* symbolShaped = nullptr);

}  // namespace dmreader::thorough
