#pragma once
// Symbols pictured the way a camera or a poor print shows them: turned at two or three pixels per
// module, blurred, in weak contrast, under uneven light, at a slant, with noise and block
// compression, with dark surroundings close to the symbol, or printed light on dark. Each kind is
// drawn from a module grid at a seed; the same seed gives the same picture.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/dib_builder.h"
#include "support/symbol_generator.h"

namespace dmreader::test {

enum class Degradation {
  kTurnedTwoPixels,    // 2 px per module, turned 0..45 degrees
  kTurnedThreePixels,  // 3 px per module, turned 0..45 degrees
  kBlurred,            // 3 px per module, Gaussian blur of sigma half a module, turned
  kLowContrast,        // dark 120..140 on light 200..215, turned
  kUnevenLight,        // brightness falling to under half across the picture, turned
  kSlanted,            // seen at up to 20 degrees from straight on, turned
  kNoisyCompressed,    // Gaussian noise of sigma 10, then 8x8 block DCT quantised (quality ~50)
  kDarkSurroundings,   // a light margin of one module, dark beyond it
  kLightOnDark,        // light modules on a dark ground, turned
};

inline constexpr Degradation kAllDegradations[] = {
    Degradation::kTurnedTwoPixels, Degradation::kTurnedThreePixels, Degradation::kBlurred,
    Degradation::kLowContrast,     Degradation::kUnevenLight,       Degradation::kSlanted,
    Degradation::kNoisyCompressed, Degradation::kDarkSurroundings,  Degradation::kLightOnDark};

const char* DegradationName(Degradation kind);

// The grid pictured with this degradation; seed picks the angle, slant, offsets and noise. When
// `corners` is given it receives the symbol's outer corners in continuous picture coordinates
// (pixel (x, y) covers [x, x + 1) x [y, y + 1)): top-left (where the top timing edge starts), then
// clockwise as the symbol is drawn; the fourth is the corner of the solid L.
Picture RenderDegraded(const ModuleGrid& grid, Degradation kind, std::uint32_t seed,
                       std::array<PointXY, 4>* corners = nullptr);

// A symbol for the degraded set: one of a spread of sizes (squares 10..36, rectangles) holding
// random letters and digits chosen by the seed, made by dmtxwrite in ASCII encodation. Empty
// text when the encoder refused.
struct SetSymbol {
  ModuleGrid grid;
  std::string text;
};
SetSymbol MakeSetSymbol(std::uint32_t seed);

// Applies the 8x8 block DCT quantisation of baseline picture compression at about quality 50.
void CompressBlocks(Picture& picture);

}  // namespace dmreader::test
