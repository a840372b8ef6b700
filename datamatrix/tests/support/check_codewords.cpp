/*
 * Builds the ECC200 generator polynomial over GF(256) one factor at a time, divides a block's data
 * by it in a shift register to get the check codewords, and places those checks into the
 * interleaved stream.
 */
#include "support/check_codewords.h"

#include "decode/galois_field.h"

namespace dmreader::test {

std::vector<std::int32_t> CheckCodewords(const std::vector<std::int32_t>& data, int n) {
  std::vector<std::uint8_t> generator{1};
  for (int i = 1; i <= n; ++i) {
    std::vector<std::uint8_t> next(generator.size() + 1, 0);
    for (std::size_t j = 0; j < generator.size(); ++j) {
      next[j] ^= generator[j];
      // Coefficients are kept highest degree first, so multiplying by (x + 2^i) gives next[j] =
      // g[j] and adds g[j] times 2^i into next[j+1]; adding and subtracting in GF(256) are both
      // XOR.
      next[j + 1] ^= gf256::Multiply(generator[j], gf256::PowerOfTwo(i));
    }
    generator = std::move(next);
  }
  std::vector<std::uint8_t> remainder(static_cast<std::size_t>(n), 0);
  for (const std::int32_t value : data) {
    // One step of long division: factor is the leading term once the data codeword is added in,
    // and the register shifts left before factor times the generator's tail is added.
    const auto factor = static_cast<std::uint8_t>(value ^ remainder[0]);
    remainder.erase(remainder.begin());
    remainder.push_back(0);
    for (int j = 0; j < n; ++j) remainder[j] ^= gf256::Multiply(factor, generator[j + 1]);
  }
  return {remainder.begin(), remainder.end()};
}

std::vector<std::int32_t> WithCheckCodewords(const std::vector<std::int32_t>& data, const SymbolSize& size) {
  std::vector<std::int32_t> stream(data);
  stream.resize(static_cast<std::size_t>(size.totalCodewords), 0);
  for (int block = 0; block < size.blocks; ++block) {
    std::vector<std::int32_t> blockData;
    int at = block;
    // at ends on this block's first stride position past the data: with 2 blocks and 62 data
    // codewords, block 1 reads 1, 3, ..., 61, then writes its checks at 63, 65, ...
    for (; at < size.dataCodewords; at += size.blocks) blockData.push_back(data[static_cast<std::size_t>(at)]);
    for (const std::int32_t check : CheckCodewords(blockData, size.errorCodewordsPerBlock())) {
      stream[static_cast<std::size_t>(at)] = check;
      at += size.blocks;
    }
  }
  return stream;
}

}  // namespace dmreader::test
