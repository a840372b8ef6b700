// Reading the 2178 codewords of the largest mapping matrix (132x132, a 144x144 symbol) with the
// placement computed once per size, against computing the placement again for every read.

#include <benchmark/benchmark.h>

#include <vector>

#include "decode/decode_context.h"
#include "decode/mapping_matrix.h"
#include "decode/placement.h"

namespace {

dmreader::MappingMatrix PatternMatrix() {
  dmreader::MappingMatrix matrix(132, 132);
  for (int r = 0; r < 132; ++r) {
    for (int c = 0; c < 132; ++c) matrix.at(r, c) = static_cast<std::uint8_t>((r * 7 + c * 3) % 5 < 2);
  }
  return matrix;
}

void BM_ReadCodewordsCached132(benchmark::State& state) {
  const dmreader::MappingMatrix matrix = PatternMatrix();
  std::vector<std::int32_t> codewords(dmreader::kMaxCodewords);
  for (auto _ : state) {
    benchmark::DoNotOptimize(dmreader::ReadCodewords(matrix, codewords.data()));
    benchmark::DoNotOptimize(codewords.data());
  }
}
BENCHMARK(BM_ReadCodewordsCached132)->Unit(benchmark::kMicrosecond);

// What every decode attempt would cost if the placement were rebuilt each time.
void BM_ComputePlacement132(benchmark::State& state) {
  for (auto _ : state) {
    dmreader::PlacementMap map = dmreader::ComputePlacement(132, 132);
    benchmark::DoNotOptimize(map.bitCells.data());
  }
}
BENCHMARK(BM_ComputePlacement132)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
