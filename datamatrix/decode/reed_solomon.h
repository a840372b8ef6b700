#pragma once

#include <cstdint>

namespace dmreader {

// Longest Reed-Solomon block over GF(256).
inline constexpr int kMaxBlockLength = 255;

// Corrects one ECC200 Reed-Solomon block in place: `length` codewords, data first and the
// `errorCodewords` check codewords last. Returns the number of corrected codewords (0 when the
// block was already valid), or -1 when it cannot be corrected; the block is then left unchanged.
// A block is only ever accepted when all its syndromes are zero afterwards, so a decoder
// "solution" that does not yield a valid codeword is reported as uncorrectable.
// Keeps no state between calls; safe to call from several threads at once.
int ReedSolomonCorrect(int errorCodewords, std::int32_t* block, int length);

// Corrects a symbol's codeword sequence of `blocks` interleaved blocks in place: block b holds
// codewords b, b + blocks, b + 2 * blocks, ... over data and check codewords alike, which gives
// the ECC200 interleaving for every size (144x144: eight blocks of 218 and two of 217).
// Returns the total number of corrected codewords, or -1 when any block is uncorrectable; the
// codewords of the blocks that were corrected before the failing one keep their corrections.
int CorrectInterleavedBlocks(std::int32_t* codewords, int totalCodewords, int blocks,
                             int errorCodewordsPerBlock);

}  // namespace dmreader
