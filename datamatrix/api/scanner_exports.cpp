// The LUMOBARDMREADER_ exports: thin entry points over the scanner record. Accessors trust the
// caller's pointers, as the interface has always done; only Init and ScanBar check for null.

#include <cstdlib>

#include "api/scan_frame.h"
#include "api/search_options.h"
#include "decode/result_metadata.h"
#include "lumobar_dmreader.h"

namespace {
constexpr std::int32_t kLibraryVersion = 100;

// The metadata entry of result `index`, or the status that tells why there is none.
std::uint32_t LookUpMetadata(const BarScanner* scanner, std::uint32_t index, const void* out,
                             const dmreader::ResultMetadata*& metadata) {
  // A null output pointer is reported with the same kNullScanner status as a null scanner, so each
  // metadata getter checks its output target through this one test.
  if (scanner == nullptr || out == nullptr) return dmreader::kNullScanner;
  metadata = dmreader::FindResultMetadata(*scanner, index);
  return metadata == nullptr ? std::uint32_t{dmreader::kNoSuchResult} : dmreader::kOk;
}
}  // namespace

extern "C" {

BarScanner* LUMOBARDMREADER_CALL LUMOBARDMREADER_NewBarScanner(void) {
  // calloc zeroes the whole record, including the fields Init leaves alone, before Init sets the
  // defaults. A failed allocation returns null without calling Init.
  auto* scanner = static_cast<BarScanner*>(std::calloc(1, sizeof(BarScanner)));
  if (scanner != nullptr) LUMOBARDMREADER_InitBarScanner(scanner);
  return scanner;
}

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_InitBarScanner(BarScanner* scanner) {
  if (scanner == nullptr) return dmreader::kNullScanner;
  // Only the first 40 bytes are touched: callers may hand in a block of just that size.
  scanner->dibSource = nullptr;
  scanner->searchX = 0;
  scanner->searchY = 0;
  scanner->searchWidth = 0;
  scanner->searchHeight = 0;
  scanner->count = 0;
  scanner->results = nullptr;
  // maximum starts at kDefaultMaximum. passFlags is not written here; ScanBar replaces a passFlags
  // of 0, or one above both passes, with both passes.
  scanner->maximum = dmreader::kDefaultMaximum;
  // Search options are dropped for this address, so a record initialised at an address used before
  // starts with options 0; ForgetResults is called for the same address.
  dmreader::ForgetSearchOptions(scanner);
  dmreader::ForgetResults(scanner);
  return dmreader::kOk;
}

const void* LUMOBARDMREADER_CALL LUMOBARDMREADER_SetDibSource(BarScanner* scanner, const void* dib) {
  // Only the pointer is stored, and ScanBar reads the DIB through it, so the DIB must stay valid
  // until the scan has run.
  scanner->dibSource = dib;
  return dib;
}

const void* LUMOBARDMREADER_CALL LUMOBARDMREADER_GetDibSource(const BarScanner* scanner) {
  return scanner->dibSource;
}

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_ScanBar(BarScanner* scanner) {
  // Null is caught here before any field is read. A missing DIB source, a failed import and an
  // allocation failure come back from dmreader::ScanBar as its status.
  if (scanner == nullptr) return dmreader::kNullScanner;
  return dmreader::ScanBar(*scanner);
}

// This is the count set by the last ScanBar. When a scan fails at import, the previous scan's
// count and results are still what this and GetBarcode return.
uint8_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeCount(const BarScanner* scanner) { return scanner->count; }

BarcodeResult* LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcode(const BarScanner* scanner, int32_t index) {
  // Negative or past-the-end indices give null. For example, with count 3, indices 0, 1 and 2
  // return results + index, and 3 returns null.
  if (index < 0 || index >= scanner->count) return nullptr;
  return scanner->results + index;
}

const char* LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeValue(const BarcodeResult* result) {
  return result->value;
}

int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeX1(const BarcodeResult* result) { return result->x1; }
int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeY1(const BarcodeResult* result) { return result->y1; }
int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeX2(const BarcodeResult* result) { return result->x2; }
int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeY2(const BarcodeResult* result) { return result->y2; }
int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeX3(const BarcodeResult* result) { return result->x3; }
int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeY3(const BarcodeResult* result) { return result->y3; }
int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeX4(const BarcodeResult* result) { return result->x4; }
int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeY4(const BarcodeResult* result) { return result->y4; }

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeRows(const BarcodeResult* result) { return result->rows; }

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeColumns(const BarcodeResult* result) {
  return result->columns;
}

int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetVersion(void) { return kLibraryVersion; }

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_SetSearchOptions(BarScanner* scanner, uint32_t options) {
  if (scanner == nullptr) return dmreader::kNullScanner;
  // Any bit other than LUMOBARDMREADER_SEARCH_THOROUGH rejects the whole call with kBadOptions and
  // leaves the stored options unchanged. 0 is accepted and clears them.
  if ((options & ~uint32_t{LUMOBARDMREADER_SEARCH_THOROUGH}) != 0) return dmreader::kBadOptions;
  dmreader::SetSearchOptionsOf(scanner, options);
  return dmreader::kOk;
}

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeLength(const BarScanner* scanner, uint32_t index,
                                                               uint32_t* length) {
  const dmreader::ResultMetadata* metadata = nullptr;
  // The length pointer doubles as LookUpMetadata's output check. A null length, a null scanner and
  // an unknown index therefore all return before anything is written.
  if (const std::uint32_t status = LookUpMetadata(scanner, index, length, metadata); status != dmreader::kOk) {
    return status;
  }
  *length = metadata->length;
  return dmreader::kOk;
}

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeFlags(const BarScanner* scanner, uint32_t index,
                                                              uint32_t* flags) {
  const dmreader::ResultMetadata* metadata = nullptr;
  if (const std::uint32_t status = LookUpMetadata(scanner, index, flags, metadata); status != dmreader::kOk) {
    return status;
  }
  *flags = metadata->flags;
  return dmreader::kOk;
}

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeSymbologyId(const BarScanner* scanner, uint32_t index,
                                                                    char identifier[4]) {
  const dmreader::ResultMetadata* metadata = nullptr;
  if (const std::uint32_t status = LookUpMetadata(scanner, index, identifier, metadata); status != dmreader::kOk) {
    return status;
  }
  // Four chars are written, the last a terminator, so the buffer must hold at least four. For
  // example, a digit of 1 from SymbologyIdentifierDigit yields "]d1".
  identifier[0] = ']';
  identifier[1] = 'd';
  identifier[2] = static_cast<char>('0' + dmreader::SymbologyIdentifierDigit(metadata->flags));
  identifier[3] = '\0';
  return dmreader::kOk;
}

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeEci(const BarScanner* scanner, uint32_t index,
                                                            uint32_t* designator) {
  const dmreader::ResultMetadata* metadata = nullptr;
  if (const std::uint32_t status = LookUpMetadata(scanner, index, designator, metadata); status != dmreader::kOk) {
    return status;
  }
  // Without the ECI flag the result has no designator, so kNotPresent is returned and *designator
  // is left untouched.
  if ((metadata->flags & LUMOBARDMREADER_FLAG_ECI) == 0) return dmreader::kNotPresent;
  *designator = metadata->eci;
  return dmreader::kOk;
}

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeStructuredAppend(const BarScanner* scanner, uint32_t index,
                                                                         uint32_t* position, uint32_t* total,
                                                                         uint32_t* fileId) {
  // position and total are checked here and fileId through LookUpMetadata, and a null in any of
  // the three is reported as kNullScanner.
  if (position == nullptr || total == nullptr) return dmreader::kNullScanner;
  const dmreader::ResultMetadata* metadata = nullptr;
  if (const std::uint32_t status = LookUpMetadata(scanner, index, fileId, metadata); status != dmreader::kOk) {
    return status;
  }
  if ((metadata->flags & LUMOBARDMREADER_FLAG_STRUCTURED_APPEND) == 0) return dmreader::kNotPresent;
  *position = metadata->appendPosition;
  *total = metadata->appendTotal;
  *fileId = metadata->appendFileId;
  return dmreader::kOk;
}

uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_FreeBarScanner(BarScanner* scanner) {
  // Side-table entries go first, while the address still names this record, so a later record
  // allocated at the same address cannot inherit them.
  dmreader::ForgetSearchOptions(scanner);
  dmreader::ForgetResults(scanner);
  std::free(scanner->results);
  scanner->results = nullptr;
  std::free(scanner);
  return dmreader::kOk;
}

}  // extern "C"
