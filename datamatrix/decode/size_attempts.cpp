#include "decode/size_attempts.h"

#include <algorithm>
#include <new>

#include "decode/mapping_matrix.h"
#include "decode/sampling.h"
#include "decode/symbol_decoder.h"

namespace dmreader {
namespace {

// Below two pixels per module a single-pixel sample cannot tell neighbouring modules apart.
constexpr double kMinimumPixelsPerModule = 2.0;
// A rectangular-extension size is only checked on finder edges whose length ratio is within this
// factor of its own: squares and the older rectangles then pay nothing for the 18 added sizes.
constexpr double kExtensionRatioTolerance = 1.5;

std::array<SizeAttempt, kSymbolSizeCount> BuildAttempts() {
  std::array<SizeAttempt, kSymbolSizeCount> attempts{};
  for (std::size_t i = 0; i < kSymbolSizeCount; ++i) attempts[i].size = &SymbolSizes()[i];
  return attempts;
}

}  // namespace

Status SizeAttempt::SizeCheck(const DecodeContext& context, const ScImage& image) const {
  const double horizontal = context.head.horizontalEdge.length;
  const double vertical = context.head.verticalEdge.length;
  const double shorter = std::min(horizontal, vertical);
  if (size->isSquare()) {
    if (shorter / size->rows < kMinimumPixelsPerModule) return kAttemptFailed;
  } else {
    // Which finder edge runs along the long side depends on how the symbol is turned.
    const double longer = std::max(horizontal, vertical);
    if (shorter / size->rows < kMinimumPixelsPerModule ||
        longer / size->columns < kMinimumPixelsPerModule) {
      return kAttemptFailed;
    }
    if (size->rectangularExtension) {
      const double ratio = longer / shorter;
      const double expected = static_cast<double>(size->columns) / size->rows;
      if (ratio * kExtensionRatioTolerance < expected || ratio > expected * kExtensionRatioTolerance) {
        return kAttemptFailed;
      }
    }
  }
  return CheckSymbolBorder(OutlineOf(context.head), *size, image);
}

Status SizeAttempt::SizeDecoder(DecodeContext& context, const ScImage& image) const {
  try {
    MappingMatrix matrix(size->mappingRows(), size->mappingColumns());
    if (SampleSymbol(OutlineOf(context.head), *size, image, matrix) != kOk) {
      return kAttemptFailed;
    }
    return DecodeSampledSymbol(matrix, *size, context);
  } catch (const std::bad_alloc&) {
    return kAttemptFailed;
  }
}

double ShortestFinderEdge() {
  int fewestModules = SymbolSizes()[0].rows;
  for (const SymbolSize& size : SymbolSizes()) fewestModules = std::min({fewestModules, size.rows, size.columns});
  return kMinimumPixelsPerModule * fewestModules;
}

const std::array<SizeAttempt, kSymbolSizeCount>& SizeAttempts() {
  static const std::array<SizeAttempt, kSymbolSizeCount> attempts = BuildAttempts();
  return attempts;
}

}  // namespace dmreader
