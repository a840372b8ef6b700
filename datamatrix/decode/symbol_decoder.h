#pragma once

#include "decode/decode_context.h"
#include "decode/mapping_matrix.h"
#include "decode/size_table.h"
#include "image/status.h"

namespace dmreader {

// The steps of a size's decoder after sampling: reads the codewords out of the mapping matrix,
// corrects every Reed-Solomon block and decodes the data codewords into the context's text.
// On success writes codewords (the data codewords followed by a 0), rows, columns, text and text
// length and facts, and returns kOk. Returns kAttemptFailed when a block is uncorrectable or the
// data is malformed (DataFacts::malformed); rows, columns and text length are then left as they
// were (the text area may have been overwritten).
Status DecodeSampledSymbol(const MappingMatrix& matrix, const SymbolSize& size,
                                    DecodeContext& context);

}  // namespace dmreader
