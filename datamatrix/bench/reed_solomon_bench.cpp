// Reed-Solomon correction of a whole 144x144 symbol (ten interleaved blocks of 218 and 217
// codewords, 62 check codewords each), intact and with damaged codewords in every block.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "decode/decode_context.h"
#include "decode/placement.h"
#include "decode/reed_solomon.h"
#include "decode/size_table.h"
#include "support/symbol_generator.h"

namespace {

using dmreader::SymbolSize;

// The codewords of a real 144x144 symbol, made by zint.
const std::optional<std::vector<std::int32_t>>& Symbol144Codewords() {
  static const std::optional<std::vector<std::int32_t>> codewords =
      []() -> std::optional<std::vector<std::int32_t>> {
    const SymbolSize* size = dmreader::FindSymbolSize(144, 144);
    std::string data;
    for (int i = 0; data.size() < 1400; ++i) data += "form " + std::to_string(i * 7919) + " page; ";
    const auto grid = dmreader::test::GenerateWithZint(data, 144, 144);
    if (!grid) return std::nullopt;
    const auto modules =
        dmreader::test::StripRegionBorders(*grid, size->regionGridRows, size->regionGridColumns);
    dmreader::MappingMatrix matrix(size->mappingRows(), size->mappingColumns());
    std::copy(modules.begin(), modules.end(), matrix.data());
    std::vector<std::int32_t> codewords(dmreader::kMaxCodewords, 0);
    dmreader::ReadCodewords(matrix, codewords.data());
    codewords.resize(static_cast<std::size_t>(size->totalCodewords));
    return codewords;
  }();
  return codewords;
}

// Damages `perBlock` codewords of every block, spread over the block.
std::vector<std::int32_t> Damaged(std::vector<std::int32_t> codewords, int perBlock) {
  const int blocks = 10;
  for (int b = 0; b < blocks; ++b) {
    for (int i = 0; i < perBlock; ++i) {
      codewords[static_cast<std::size_t>(b + (i * 217 / perBlock) * blocks)] ^= 0xA5;
    }
  }
  return codewords;
}

void BM_Correct144x144(benchmark::State& state) {
  const auto& valid = Symbol144Codewords();
  if (!valid) {
    state.SkipWithError("zint is not available");
    return;
  }
  const int perBlock = static_cast<int>(state.range(0));
  const std::vector<std::int32_t> received = perBlock == 0 ? *valid : Damaged(*valid, perBlock);
  std::vector<std::int32_t> work;
  for (auto _ : state) {
    work = received;
    const int corrected = dmreader::CorrectInterleavedBlocks(work.data(), 2178, 10, 62);
    if (corrected != perBlock * 10) state.SkipWithError("correction failed");
    benchmark::DoNotOptimize(work.data());
  }
  state.SetLabel(std::to_string(perBlock) + " damaged codewords per block");
}
// No errors, half the correction capacity (15 of 31 per block) and the full capacity.
BENCHMARK(BM_Correct144x144)->Arg(0)->Arg(15)->Arg(31)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
