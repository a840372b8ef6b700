// Codeword streams for every symbol size, through error correction and data decoding.
//
// Input: byte 0 picks the size (index into the size table, the rectangular extension included),
// the rest are codewords. Three paths:
//   1. the bytes as the size's data codewords, straight into the data decoder (as if corrected),
//      whose facts (FNC1, macros, Structured Append, Reader Programming, ECI) must be consistent;
//   2. the same data codewords with their Reed-Solomon check codewords computed here, placed into
//      the size's mapping matrix and decoded as a sampled symbol: must succeed without a
//      correction and give the text and facts of path 1, or fail when path 1 found it malformed;
//   3. the bytes as the whole stream, data and check codewords, through correction: a block it
//      accepts must then be a codeword, which a second correction confirms by changing nothing.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "decode/data_decoder.h"
#include "decode/decode_context.h"
#include "decode/mapping_matrix.h"
#include "decode/placement.h"
#include "decode/reed_solomon.h"
#include "decode/size_table.h"
#include "decode/symbol_decoder.h"
#include "support/check_codewords.h"

namespace {

using namespace dmreader;

// The target's own placement is left out of the coverage instrumentation: it is not under test.
#define NOT_UNDER_TEST __attribute__((no_sanitize("coverage")))

NOT_UNDER_TEST MappingMatrix Place(const std::vector<std::int32_t>& stream, const SymbolSize& size) {
  MappingMatrix matrix(size.mappingRows(), size.mappingColumns());
  const PlacementMap* placement = CachedPlacement(size.mappingRows(), size.mappingColumns());
  if (placement == nullptr) std::abort();
  for (std::size_t n = 0; n < stream.size(); ++n) {
    for (int bit = 0; bit < 8; ++bit) {
      const std::int32_t cell = placement->bitCells[8 * n + static_cast<std::size_t>(bit)];
      matrix.data()[cell] = static_cast<std::uint8_t>((stream[n] >> (7 - bit)) & 1);
    }
  }
  // The fixed dark cells of sizes whose placement leaves a corner pattern.
  for (std::size_t cell = 0; cell < placement->cells.size(); ++cell) {
    if (placement->cells[cell] == PlacementMap::kFixedPattern) matrix.data()[cell] = 1;
  }
  return matrix;
}

// What the data decoder reports about a symbol must be one of the things a symbol can say.
NOT_UNDER_TEST void CheckFacts(const DataFacts& facts) {
  if (facts.malformed) return;
  const bool append = (facts.flags & LUMOBARDMREADER_FLAG_STRUCTURED_APPEND) != 0;
  if (append != (facts.appendTotal != 0)) std::abort();
  if (append && (facts.appendPosition < 1 || facts.appendPosition > facts.appendTotal || facts.appendTotal > 16 ||
                 facts.appendTotal < 2 || facts.appendFileId > 64515)) {
    std::abort();
  }
  if ((facts.flags & LUMOBARDMREADER_FLAG_ECI) == 0 && (facts.eci != 0 || (facts.flags & LUMOBARDMREADER_FLAG_MORE_ECI) != 0)) {
    std::abort();
  }
  if (facts.eci > 999999) std::abort();
  if ((facts.flags & LUMOBARDMREADER_FLAG_GS1) != 0 && (facts.flags & LUMOBARDMREADER_FLAG_AIM) != 0) std::abort();
  if ((facts.flags & LUMOBARDMREADER_FLAG_MIRRORED) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t length) {
  if (length < 1) return 0;
  const SymbolSize& size = SymbolSizes()[bytes[0] % kSymbolSizeCount];
  const std::vector<std::int32_t> given(bytes + 1, bytes + length);

  // 1. Data decoding alone.
  std::vector<std::int32_t> data(given.begin(), given.begin() + std::min<std::ptrdiff_t>(
                                                                     given.size(), size.dataCodewords));
  data.resize(static_cast<std::size_t>(size.dataCodewords), 0);
  auto direct = std::make_unique<char[]>(kMaxTextBytes);
  DataFacts facts;
  const std::size_t directLength =
      DecodeDataCodewords(data.data(), size.dataCodewords, direct.get(), kMaxTextBytes, &facts);
  if (directLength >= kMaxTextBytes || direct[kMaxTextBytes - 1] != 0) std::abort();
  CheckFacts(facts);

  // 2. The same codewords as a whole symbol: decoded with the same text and facts, or refused
  // when the data is malformed.
  auto context = std::make_unique<DecodeContext>();
  const Status decoded = DecodeSampledSymbol(Place(test::WithCheckCodewords(data, size), size), size, *context);
  if (facts.malformed) {
    if (decoded != kAttemptFailed) std::abort();
  } else if (decoded != kOk || context->textLength != directLength ||
             std::memcmp(context->text, direct.get(), directLength) != 0 || context->facts.flags != facts.flags ||
             context->facts.eci != facts.eci || context->facts.appendFileId != facts.appendFileId) {
    std::abort();
  }

  // 3. The bytes as a whole stream through correction.
  std::vector<std::int32_t> stream(given);
  stream.resize(static_cast<std::size_t>(size.totalCodewords), 0);
  const int perBlock = size.errorCodewordsPerBlock();
  if (CorrectInterleavedBlocks(stream.data(), size.totalCodewords, size.blocks, perBlock) >= 0) {
    if (CorrectInterleavedBlocks(stream.data(), size.totalCodewords, size.blocks, perBlock) != 0) std::abort();
  }
  return 0;
}
