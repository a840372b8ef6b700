// What a symbol says about itself, read through the metadata exports: GS1 and AIM data (FNC1),
// the 05 and 06 Macros, Structured Append, Reader Programming and ECI, binary values with 0 bytes,
// and mirrored symbols, on symbols made by zint and dmtxwrite at test time.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "reading/scan_helpers.h"
#include "support/degraded_symbols.h"
#include "support/dib_builder.h"
#include "support/symbol_generator.h"

namespace dmreader::test {
namespace {

// One result with everything the metadata exports tell about it.
struct FullResult {
  std::string value;  // as a zero-terminated reader sees it
  std::string bytes;  // the value read whole through its length
  int rows = 0;
  int columns = 0;
  int pass = 0;
  std::uint32_t flags = 0;
  std::string identifier;
  std::optional<std::uint32_t> eci;
  std::optional<std::array<std::uint32_t, 3>> append;  // position, total, file identification
};

std::vector<FullResult> ScanFully(const std::vector<std::uint8_t>& dib, std::uint32_t options = 0) {
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  if (options != 0) LUMOBARDMREADER_SetSearchOptions(scanner, options);
  EXPECT_EQ(LUMOBARDMREADER_ScanBar(scanner), 0u);
  std::vector<FullResult> results;
  for (std::uint32_t i = 0; i < LUMOBARDMREADER_GetBarcodeCount(scanner); ++i) {
    const BarcodeResult* record = LUMOBARDMREADER_GetBarcode(scanner, static_cast<std::int32_t>(i));
    FullResult result;
    result.value = LUMOBARDMREADER_GetBarcodeValue(record);
    std::uint32_t length = 0;
    EXPECT_EQ(LUMOBARDMREADER_GetBarcodeLength(scanner, i, &length), 0u);
    result.bytes.assign(record->value, length);
    result.rows = static_cast<int>(record->rows);
    result.columns = static_cast<int>(record->columns);
    result.pass = record->pass;
    EXPECT_EQ(LUMOBARDMREADER_GetBarcodeFlags(scanner, i, &result.flags), 0u);
    char identifier[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(LUMOBARDMREADER_GetBarcodeSymbologyId(scanner, i, identifier), 0u);
    EXPECT_EQ(identifier[3], '\0');
    result.identifier.assign(identifier, 3);
    std::uint32_t eci = 0;
    const std::uint32_t eciStatus = LUMOBARDMREADER_GetBarcodeEci(scanner, i, &eci);
    EXPECT_TRUE(eciStatus == 0 || eciStatus == LUMOBARDMREADER_STATUS_NOT_PRESENT);
    if (eciStatus == 0) result.eci = eci;
    std::array<std::uint32_t, 3> append{};
    const std::uint32_t appendStatus =
        LUMOBARDMREADER_GetBarcodeStructuredAppend(scanner, i, &append[0], &append[1], &append[2]);
    EXPECT_TRUE(appendStatus == 0 || appendStatus == LUMOBARDMREADER_STATUS_NOT_PRESENT);
    if (appendStatus == 0) result.append = append;
    results.push_back(result);
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  return results;
}

std::vector<std::uint8_t> Rendered(const ModuleGrid& grid, int pixelsPerModule = 4, int turns = 0) {
  return BuildDib(RenderSymbol(grid, pixelsPerModule, turns, 4 * pixelsPerModule).picture, DibFormat::kGrey8);
}

constexpr std::uint32_t kGs1 = LUMOBARDMREADER_FLAG_GS1;
constexpr std::uint32_t kEci = LUMOBARDMREADER_FLAG_ECI;
constexpr std::uint32_t kAppend = LUMOBARDMREADER_FLAG_STRUCTURED_APPEND;

struct ContentCase {
  const char* name;
  std::string data;     // as zint is given it
  std::string options;  // zint's options
  std::string expected;
  std::uint32_t flags;
  const char* identifier;
  std::optional<std::uint32_t> eci;
  std::optional<std::array<std::uint32_t, 3>> append;
};

void PrintTo(const ContentCase& c, std::ostream* out) { *out << c.name; }

class SymbolContents : public ::testing::TestWithParam<ContentCase> {};

TEST_P(SymbolContents, ReadThroughTheMetadataExports) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  const ContentCase& c = GetParam();
  const std::optional<ModuleGrid> grid = GenerateWithZintOptions(c.data, c.options);
  ASSERT_TRUE(grid.has_value()) << "zint refused " << c.options;
  const std::vector<FullResult> results = ScanFully(Rendered(*grid));
  ASSERT_EQ(results.size(), 1u);
  const FullResult& read = results[0];
  EXPECT_EQ(read.bytes, c.expected);
  EXPECT_EQ(read.value, c.expected.c_str());
  EXPECT_EQ(read.flags, c.flags);
  EXPECT_EQ(read.identifier, c.identifier);
  EXPECT_EQ(read.eci, c.eci);
  EXPECT_EQ(read.append, c.append);
  EXPECT_EQ(read.rows, grid->rows());
  EXPECT_EQ(read.columns, grid->columns());
}

const std::string kGs = "\x1D";
const std::string kMacroEnd = "\x1E\x04";

INSTANTIATE_TEST_SUITE_P(
    Zint, SymbolContents,
    ::testing::Values(
        ContentCase{"Plain", "Court 12", "", "Court 12", 0, "]d1", {}, {}},
        // The variable-length fields 21 and 10 end with FNC1, read as GS; the last field needs none.
        ContentCase{"Gs1", "[01]09504000059101[21]12345678p901[10]1234567[17]141120", "--gs1",
                    "0109504000059101" "2112345678p901" + kGs + "101234567" + kGs + "17141120", kGs1, "]d2", {}, {}},
        ContentCase{"Gs1RectangularExtension", "[01]09504000059101[10]AB12", "--gs1 --dmre --vers=40",
                    "0109504000059101" "10AB12", kGs1, "]d2", {}, {}},
        // UTF-8 under ECI 26: the bytes stay as encoded.
        ContentCase{"EciUtf8", "Gr\xC3\xBC\xC3\x9F" "e", "--eci=26", "Gr\xC3\xBC\xC3\x9F" "e", kEci, "]d4", 26u, {}},
        ContentCase{"EciTwoCodewords", "ABC", "--eci=899 --binary", "ABC", kEci, "]d4", 899u, {}},
        ContentCase{"Gs1WithEci", "[01]09504000059101", "--gs1 --eci=3", "0109504000059101", kGs1 | kEci, "]d5", 3u, {}},
        // zint takes the file identification as 1000 * c1 + c2: codewords 2 and 7, (2 - 1) * 254 + 6.
        ContentCase{"StructuredAppend", "PART TWO", "--structapp=2,3,2007", "PART TWO", kAppend, "]d1", {},
                    std::array<std::uint32_t, 3>{2, 3, 260}},
        ContentCase{"StructuredAppendLast", "END", "--structapp=16,16", "END", kAppend, "]d1", {},
                    std::array<std::uint32_t, 3>{16, 16, 0}},
        ContentCase{"ReaderProgramming", "SETUP 42", "--init", "SETUP 42", LUMOBARDMREADER_FLAG_READER_PROGRAMMING,
                    "]d1", {}, {}},
        ContentCase{"Macro05", "[)>\x1E" "05" + kGs + "ABC 123" + kMacroEnd, "--binary",
                    "[)>\x1E" "05" + kGs + "ABC 123" + kMacroEnd, LUMOBARDMREADER_FLAG_MACRO_05, "]d1", {}, {}},
        ContentCase{"Macro06", "[)>\x1E" "06" + kGs + "12345678" + kMacroEnd, "--binary",
                    "[)>\x1E" "06" + kGs + "12345678" + kMacroEnd, LUMOBARDMREADER_FLAG_MACRO_06, "]d1", {}, {}}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return info.param.name; });

// Mirrored symbols (seen through the back of the label) of square, rectangular and extension
// sizes, in every quarter turn: the text, the size and the flag come back from the usual passes.
class MirroredSymbols : public ::testing::TestWithParam<std::array<int, 2>> {};

TEST_P(MirroredSymbols, ReadWithTheMirroredFlag) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  const auto [rows, columns] = GetParam();
  const std::string data = std::to_string(1000 * rows + columns);
  const std::optional<ModuleGrid> grid = GenerateWithZint(data, rows, columns);
  ASSERT_TRUE(grid.has_value());
  const ModuleGrid mirrored = Mirrored(*grid);
  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE(std::to_string(turns * 90) + " degrees");
    const std::vector<FullResult> results = ScanFully(Rendered(mirrored, 5, turns));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].value, data);
    EXPECT_EQ(results[0].rows, rows);
    EXPECT_EQ(results[0].columns, columns);
    EXPECT_EQ(results[0].pass, LUMOBARDMREADER_PASS_AS_GIVEN);
    EXPECT_EQ(results[0].flags, LUMOBARDMREADER_FLAG_MIRRORED);
    // The same symbol unmirrored carries no flag.
    if (turns == 0) {
      const std::vector<FullResult> upright = ScanFully(Rendered(*grid, 5));
      ASSERT_EQ(upright.size(), 1u);
      EXPECT_EQ(upright[0].flags, 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MirroredSymbols,
                         ::testing::Values(std::array<int, 2>{10, 10}, std::array<int, 2>{24, 24},
                                           std::array<int, 2>{64, 64}, std::array<int, 2>{8, 18},
                                           std::array<int, 2>{16, 48}, std::array<int, 2>{12, 64},
                                           std::array<int, 2>{26, 40}),
                         [](const ::testing::TestParamInfo<std::array<int, 2>>& info) {
                           return std::to_string(info.param[0]) + "x" + std::to_string(info.param[1]);
                         });

// A Base 256 payload holding 0 bytes: a zero-terminated reader sees it cut at the first, the
// length export gives every byte.
TEST(BinaryValues, Base256PayloadWithZeroBytesReadsWholeThroughItsLength) {
  if (!DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  const std::string payload("ID\0\x01\xFF\0tail\x80", 11);
  const std::optional<DmtxwriteSymbol> symbol = GenerateWithDmtxwrite(payload, 18, 18, Encodation::kBase256);
  ASSERT_TRUE(symbol.has_value());
  ASSERT_EQ(symbol->codewords[0], 231);  // the Base 256 latch
  const std::vector<FullResult> results = ScanFully(Rendered(symbol->grid));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].value, "ID");
  EXPECT_EQ(results[0].bytes, payload);
  EXPECT_EQ(results[0].identifier, "]d1");
}

// The metadata exports' statuses, and their results staying tied to the array the scan filled.
class MetadataStatuses : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
    const std::optional<ModuleGrid> grid = GenerateWithZintOptions("[01]09504000059101", "--gs1");
    ASSERT_TRUE(grid.has_value());
    dib_ = Rendered(*grid, 6);  // zint makes an 8x32 rectangle
    scanner_ = LUMOBARDMREADER_NewBarScanner();
    LUMOBARDMREADER_SetDibSource(scanner_, dib_.data());
    ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner_), 0u);
    ASSERT_EQ(LUMOBARDMREADER_GetBarcodeCount(scanner_), 1);
  }
  void TearDown() override {
    if (scanner_ != nullptr) LUMOBARDMREADER_FreeBarScanner(scanner_);
  }

  std::vector<std::uint8_t> dib_;
  BarScanner* scanner_ = nullptr;
};

TEST_F(MetadataStatuses, NullPointersIndexBeyondCountAndAbsentFields) {
  std::uint32_t value = 7;
  char identifier[4] = {};
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeLength(nullptr, 0, &value), LUMOBARDMREADER_STATUS_NULL_SCANNER);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeLength(scanner_, 0, nullptr), LUMOBARDMREADER_STATUS_NULL_SCANNER);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeFlags(scanner_, 0, nullptr), LUMOBARDMREADER_STATUS_NULL_SCANNER);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeSymbologyId(scanner_, 0, nullptr), LUMOBARDMREADER_STATUS_NULL_SCANNER);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeEci(scanner_, 0, nullptr), LUMOBARDMREADER_STATUS_NULL_SCANNER);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeStructuredAppend(scanner_, 0, &value, nullptr, &value),
            LUMOBARDMREADER_STATUS_NULL_SCANNER);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeLength(scanner_, 1, &value), LUMOBARDMREADER_STATUS_NO_SUCH_RESULT);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeSymbologyId(scanner_, 0xFFFFFFFFu, identifier),
            LUMOBARDMREADER_STATUS_NO_SUCH_RESULT);
  EXPECT_EQ(value, 7u);  // left untouched
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeEci(scanner_, 0, &value), LUMOBARDMREADER_STATUS_NOT_PRESENT);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeStructuredAppend(scanner_, 0, &value, &value, &value),
            LUMOBARDMREADER_STATUS_NOT_PRESENT);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeLength(scanner_, 0, &value), 0u);
  EXPECT_EQ(value, 16u);
}

TEST_F(MetadataStatuses, FollowTheArrayNotTheRecordsLaterFields) {
  // A caller that sets the next scan's maximum before reading still reads this scan's metadata.
  scanner_->maximum = 200;
  std::uint32_t flags = 0;
  ASSERT_EQ(LUMOBARDMREADER_GetBarcodeFlags(scanner_, 0, &flags), 0u);
  EXPECT_EQ(flags, LUMOBARDMREADER_FLAG_GS1);
  // A count raised by the caller beyond the array (20 records, the default maximum) reads nothing
  // outside it.
  scanner_->count = 255;
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeFlags(scanner_, 20, &flags), LUMOBARDMREADER_STATUS_NO_SUCH_RESULT);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeFlags(scanner_, 254, &flags), LUMOBARDMREADER_STATUS_NO_SUCH_RESULT);
  scanner_->count = 1;
  // A rescan that finds nothing leaves nothing to ask about.
  const std::vector<std::uint8_t> blank = BuildDib(Picture(64, 64), DibFormat::kGrey8);
  LUMOBARDMREADER_SetDibSource(scanner_, blank.data());
  ASSERT_EQ(LUMOBARDMREADER_ScanBar(scanner_), 0u);
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeFlags(scanner_, 0, &flags), LUMOBARDMREADER_STATUS_NO_SUCH_RESULT);
}

TEST(MetadataOfCallerRecords, RecordInitialisedByTheCallerHasNoMetadataUntilScanned) {
  // A caller's own 40-byte block: after InitBarScanner nothing was scanned yet.
  alignas(8) unsigned char block[sizeof(BarScanner)] = {};
  auto* scanner = reinterpret_cast<BarScanner*>(block);
  ASSERT_EQ(LUMOBARDMREADER_InitBarScanner(scanner), 0u);
  std::uint32_t length = 0;
  EXPECT_EQ(LUMOBARDMREADER_GetBarcodeLength(scanner, 0, &length), LUMOBARDMREADER_STATUS_NO_SUCH_RESULT);
}

}  // namespace
}  // namespace dmreader::test
