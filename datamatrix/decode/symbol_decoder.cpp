/*
 * Turns a sampled mapping matrix into text. It checks the matrix size, reads the codewords,
 * corrects the interleaved blocks in place and then decodes the data codewords. The context's size
 * and text fields are written only after every check has passed.
 */
#include "decode/symbol_decoder.h"

#include "decode/data_decoder.h"
#include "decode/placement.h"
#include "decode/reed_solomon.h"

namespace dmreader {

Status DecodeSampledSymbol(const MappingMatrix& matrix, const SymbolSize& size,
                                    DecodeContext& context) {
  if (matrix.rows() != size.mappingRows() || matrix.columns() != size.mappingColumns()) {
    return kAttemptFailed;
  }
  // A count other than the total means the placement does not match this size.
  if (ReadCodewords(matrix, context.codewords) != size.totalCodewords) {
    return kAttemptFailed;
  }
  if (CorrectInterleavedBlocks(context.codewords, size.totalCodewords, size.blocks,
                               size.errorCodewordsPerBlock()) < 0) {
    return kAttemptFailed;
  }
  // This zero overwrites the first error codeword, which is no longer needed once correction is
  // done.
  context.codewords[size.dataCodewords] = 0;
  DataFacts facts;
  const std::size_t length =
      DecodeDataCodewords(context.codewords, size.dataCodewords, context.text, sizeof context.text, &facts);
  // Data no encoder writes is not reported, though its blocks corrected.
  if (facts.malformed) return kAttemptFailed;
  context.rows = static_cast<std::uint16_t>(size.rows);
  context.columns = static_cast<std::uint16_t>(size.columns);
  context.textLength = static_cast<std::uint16_t>(length);
  context.facts = facts;
  return kOk;
}

}  // namespace dmreader
