// Symbols of every ECC200 size made by independent encoders go through placement, Reed-Solomon
// correction (with no, correctable and too many damaged codewords) and data decoding, and must
// give back exactly the bytes that were encoded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decode/data_decoder.h"
#include "decode/decode_context.h"
#include "decode/placement.h"
#include "decode/size_table.h"
#include "decode/symbol_decoder.h"
#include "support/symbol_generator.h"

namespace dmreader {
namespace {

using dmreader::test::DmtxwriteSymbol;
using dmreader::test::Encodation;
using dmreader::test::ModuleGrid;

enum class Content { kDigits, kExtendedBytes, kUpperCase, kLowerCase, kX12, kBinary, kEdifact };

struct ContentKind {
  const char* name;
  Content content;
  Encodation encodation;
};

constexpr ContentKind kKinds[] = {
    {"digit pairs", Content::kDigits, Encodation::kAscii},
    {"bytes 128-255", Content::kExtendedBytes, Encodation::kAscii},
    {"C40", Content::kUpperCase, Encodation::kC40},
    {"Text", Content::kLowerCase, Encodation::kText},
    {"X12", Content::kX12, Encodation::kX12},
    {"Base 256", Content::kBinary, Encodation::kBase256},
};

std::string MakeContent(Content content, int length) {
  static const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
  static const std::string lower = "abcdefghijklmnopqrstuvwxyz 0123456789";
  static const std::string x12 = "ABC*XYZ>0123456789 \r";
  std::string text;
  for (int i = 0; i < length; ++i) {
    switch (content) {
      case Content::kDigits: text += static_cast<char>('0' + (i * 7 + 3) % 10); break;
      case Content::kExtendedBytes: text += static_cast<char>(128 + (i * 37) % 128); break;
      case Content::kUpperCase: text += upper[static_cast<std::size_t>(i * 11) % upper.size()]; break;
      case Content::kLowerCase: text += lower[static_cast<std::size_t>(i * 11) % lower.size()]; break;
      case Content::kX12: text += x12[static_cast<std::size_t>(i * 7) % x12.size()]; break;
      // Every byte value, the 0 byte included.
      case Content::kBinary: text += static_cast<char>((i * 151 + 7) % 256); break;
      case Content::kEdifact: text += upper[static_cast<std::size_t>(i * 5) % 26]; break;
    }
  }
  return text;
}

// About the longest content of this kind that the size's data codewords hold.
int LongLength(Content content, int dataCodewords) {
  switch (content) {
    case Content::kDigits: return 2 * dataCodewords;
    case Content::kExtendedBytes: return dataCodewords / 2;
    case Content::kUpperCase:
    case Content::kLowerCase:
    case Content::kX12: return (dataCodewords - 1) / 2 * 3;
    case Content::kBinary: return dataCodewords - (dataCodewords > 251 ? 3 : 2);
    case Content::kEdifact: return (dataCodewords - 1) / 3 * 4;
  }
  return 1;
}

// The encoder decides how the content ends (unlatch, pads); when the estimate does not fit, try
// a little shorter, a bounded number of times.
std::optional<DmtxwriteSymbol> GenerateLongest(const SymbolSize& size, const ContentKind& kind,
                                               std::string& data) {
  int length = LongLength(kind.content, size.dataCodewords);
  for (int attempt = 0; attempt < 6 && length > 0; ++attempt) {
    data = MakeContent(kind.content, length);
    if (auto symbol =
            dmreader::test::GenerateWithDmtxwrite(data, size.rows, size.columns, kind.encodation)) {
      return symbol;
    }
    length -= std::max(1, length / 10);
  }
  return std::nullopt;
}

MappingMatrix MappingMatrixOf(const ModuleGrid& grid, const SymbolSize& size) {
  const std::vector<std::uint8_t> modules =
      dmreader::test::StripRegionBorders(grid, size.regionGridRows, size.regionGridColumns);
  MappingMatrix matrix(size.mappingRows(), size.mappingColumns());
  std::copy(modules.begin(), modules.end(), matrix.data());
  return matrix;
}

// Inverts all eight modules of `count` codewords of block `block`, spread over the block.
void DamageBlock(MappingMatrix& matrix, const SymbolSize& size, int block, int count) {
  const PlacementMap* map = CachedPlacement(size.mappingRows(), size.mappingColumns());
  const int blockLength = (size.totalCodewords - block + size.blocks - 1) / size.blocks;
  for (int i = 0; i < count; ++i) {
    const int inBlock = (i * blockLength) / count;  // distinct, since count <= blockLength
    const int codeword = block + inBlock * size.blocks;
    for (int bit = 0; bit < 8; ++bit) {
      matrix.data()[map->bitCells[static_cast<std::size_t>(codeword * 8 + bit)]] ^= 1;
    }
  }
}

std::string DecodedText(const DecodeContext& context) {
  return std::string(context.text, context.textLength);
}

// The codewords read out of the symbol's modules must be the ones the encoder lists.
void CheckPlacement(const SymbolSize& size, const ModuleGrid& grid,
                    const std::vector<int>& encoderCodewords) {
  std::vector<std::int32_t> read(kMaxCodewords, 0);
  ASSERT_EQ(ReadCodewords(MappingMatrixOf(grid, size), read.data()), size.totalCodewords);
  read.resize(static_cast<std::size_t>(size.totalCodewords));
  EXPECT_EQ(std::vector<int>(read.begin(), read.end()), encoderCodewords);
}

// Runs one encoded symbol through every check; `expected` is the text it must decode to.
void CheckRoundTrip(const SymbolSize& size, const ModuleGrid& grid,
                    const std::vector<int>* encoderCodewords, const std::string& expected) {
  ASSERT_EQ(grid.rows(), size.rows);
  ASSERT_EQ(grid.columns(), size.columns);
  const MappingMatrix matrix = MappingMatrixOf(grid, size);
  auto context = std::make_unique<DecodeContext>();
  if (encoderCodewords != nullptr) CheckPlacement(size, grid, *encoderCodewords);

  *context = DecodeContext{};
  ASSERT_EQ(DecodeSampledSymbol(matrix, size, *context), dmreader::kOk);
  EXPECT_EQ(DecodedText(*context), expected);
  EXPECT_EQ(context->rows, size.rows);
  EXPECT_EQ(context->columns, size.columns);
  EXPECT_EQ(context->codewords[size.dataCodewords], 0);

  const int capacity = size.errorCodewordsPerBlock() / 2;
  MappingMatrix damaged = matrix;
  for (int block = 0; block < size.blocks; ++block) DamageBlock(damaged, size, block, capacity);
  *context = DecodeContext{};
  ASSERT_EQ(DecodeSampledSymbol(damaged, size, *context), dmreader::kOk)
      << capacity << " damaged codewords per block";
  EXPECT_EQ(DecodedText(*context), expected);

  MappingMatrix beyond = matrix;
  DamageBlock(beyond, size, size.blocks - 1, capacity + 1);
  *context = DecodeContext{};
  EXPECT_EQ(DecodeSampledSymbol(beyond, size, *context), dmreader::kAttemptFailed)
      << capacity + 1 << " damaged codewords in the last block";
  EXPECT_EQ(context->rows, 0);
  EXPECT_EQ(context->columns, 0);
  EXPECT_EQ(context->text[0], '\0');
}

// dmtxwrite's 144x144 check codewords do not follow the standard's interleaving (eight blocks of
// 218 and two of 217 codewords, every tenth codeword), so its 144x144 symbols fail correction by
// design. Their placement and data codewords are still checked here; correction of that size is
// covered by zint's symbols, which follow the standard.
void CheckPlacementAndData(const SymbolSize& size, const DmtxwriteSymbol& symbol,
                           const std::string& expected) {
  CheckPlacement(size, symbol.grid, symbol.codewords);
  std::vector<std::int32_t> data(symbol.codewords.begin(),
                                 symbol.codewords.begin() + size.dataCodewords);
  std::vector<char> text(kMaxTextBytes);
  const std::size_t length =
      DecodeDataCodewords(data.data(), size.dataCodewords, text.data(), text.size());
  EXPECT_EQ(std::string(text.data(), length), expected);
}

}  // namespace

void PrintTo(const SymbolSize& size, std::ostream* out) {
  *out << size.rows << "x" << size.columns;
}

namespace {

class SymbolRoundTripTest : public ::testing::TestWithParam<SymbolSize> {};

TEST_P(SymbolRoundTripTest, DmtxwriteSymbolsOfEveryEncodation) {
  if (!dmreader::test::DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not available here";
  const SymbolSize& size = GetParam();
  if (size.rectangularExtension) GTEST_SKIP() << "dmtxwrite makes none of the rectangular extension sizes";
  for (const ContentKind& kind : kKinds) {
    for (bool isLong : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (isLong ? ", long" : ", short"));
      std::string data;
      std::optional<DmtxwriteSymbol> symbol;
      if (isLong) {
        symbol = GenerateLongest(size, kind, data);
      } else {
        const int longest = LongLength(kind.content, size.dataCodewords);
        data = MakeContent(kind.content, std::max(1, std::min(3, longest / 2)));
        symbol = dmreader::test::GenerateWithDmtxwrite(data, size.rows, size.columns, kind.encodation);
      }
      ASSERT_TRUE(symbol.has_value()) << "dmtxwrite refused " << data.size() << " bytes";
      if (size.rows == 144) {
        CheckPlacementAndData(size, *symbol, data);
      } else {
        CheckRoundTrip(size, symbol->grid, &symbol->codewords, data);
      }
    }
  }
}

TEST_P(SymbolRoundTripTest, EdifactRoundTrips) {
  if (!dmreader::test::DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not available here";
  const SymbolSize& size = GetParam();
  if (size.rectangularExtension) GTEST_SKIP() << "dmtxwrite makes none of the rectangular extension sizes";
  std::string data;
  const auto symbol = GenerateLongest(size, {"EDIFACT", Content::kEdifact, Encodation::kEdifact}, data);
  if (!symbol.has_value() && size.dataCodewords < 5) {
    GTEST_SKIP() << "no EDIFACT segment fits " << size.dataCodewords << " data codewords";
  }
  ASSERT_TRUE(symbol.has_value());
  ASSERT_EQ(symbol->codewords[0], 240);  // the EDIFACT latch comes first
  if (size.rows == 144) {
    CheckPlacementAndData(size, *symbol, data);
  } else {
    CheckRoundTrip(size, symbol->grid, &symbol->codewords, data);
  }
}

TEST_P(SymbolRoundTripTest, ZintSymbolWithItsOwnEncodationChoice) {
  if (!dmreader::test::ZintAvailable()) GTEST_SKIP() << "zint is not available here";
  const SymbolSize& size = GetParam();
  // Mixed content lets zint switch between encodations within the symbol, EDIFACT for the runs
  // of capitals, digits and punctuation among them.
  std::string data = "Court 12 pool 0034 form-" + std::string(1, '\xE9') + "x";
  while (static_cast<int>(data.size()) * 2 + 8 < size.dataCodewords) {
    data += " page 12345678 Abc def. REF-7741.QX9/2024 ";
  }
  data.resize(std::min<std::size_t>(data.size(), static_cast<std::size_t>(size.dataCodewords / 3)));
  const auto grid = dmreader::test::GenerateWithZint(data, size.rows, size.columns);
  ASSERT_TRUE(grid.has_value()) << "zint refused " << data.size() << " bytes";
  CheckRoundTrip(size, *grid, nullptr, data);
}

INSTANTIATE_TEST_SUITE_P(
    AllSizes, SymbolRoundTripTest, ::testing::ValuesIn(SymbolSizes()),
    [](const ::testing::TestParamInfo<SymbolSize>& info) {
      return "Size" + std::to_string(info.param.rows) + "x" + std::to_string(info.param.columns);
    });

}  // namespace
}  // namespace dmreader
