#pragma once

#include <array>

#include "decode/decode_context.h"
#include "decode/size_table.h"
#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// One symbol size as the search tries it: a cheap check that rejects sizes the located symbol
// cannot be, and the decoder that samples, corrects and decodes it. Every size runs the same two
// routines over its row of the size table.
struct SizeAttempt {
  const SymbolSize* size;

  // Too few pixels per module along the finder edges, or a finder and timing border that does
  // not match this size, gives kAttemptFailed. Reads the context's edge lengths and corners.
  Status SizeCheck(const DecodeContext& context, const ScImage& image) const;

  // Samples the data modules, reads and corrects the codewords and decodes the text into the
  // context. kAttemptFailed when a region lacks contrast or a block is uncorrectable; rows,
  // columns and text are written on success only.
  Status SizeDecoder(DecodeContext& context, const ScImage& image) const;
};

// No size's check passes a located symbol either of whose edges is shorter than this: every size
// needs two pixels per module along both finder edges, and the fewest modules along an edge are 8.
double ShortestFinderEdge();

// The sizes in the order they are tried: squares from largest to smallest, then rectangles
// from smallest to largest, then the rectangular extension.
const std::array<SizeAttempt, kSymbolSizeCount>& SizeAttempts();

}  // namespace dmreader
