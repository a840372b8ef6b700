#pragma once
// Reed-Solomon check codewords computed here, independently of the reader's corrector, so that
// tests and fuzz targets can make symbols of codewords no encoder writes.

#include <cstdint>
#include <vector>

#include "decode/size_table.h"

namespace dmreader::test {

// One block's n check codewords: the remainder of data(x) * x^n divided by the generator
// (x - 2)(x - 2^2)...(x - 2^n) of the ECC200 code.
std::vector<std::int32_t> CheckCodewords(const std::vector<std::int32_t>& data, int n);

// The size's whole codeword stream: its data codewords, then the check codewords of every block.
// Block b holds the codewords b, b + blocks, b + 2 * blocks, ... of the stream, as the reader
// corrects them.
std::vector<std::int32_t> WithCheckCodewords(const std::vector<std::int32_t>& data, const SymbolSize& size);

}  // namespace dmreader::test
