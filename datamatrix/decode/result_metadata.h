#pragma once

#include <cstdint>

#include "decode/decode_context.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// What a result says beyond its record: the value's length in bytes, the flags
// (LUMOBARDMREADER_FLAG_*), the first ECI designator and the Structured Append header. The record
// layouts are fixed, so these are kept in the same block as the result array, after its
// `maximum` records, one entry per record.
struct ResultMetadata {
  std::uint16_t length;
  std::uint16_t flags;
  std::uint32_t eci;
  std::uint8_t appendPosition;
  std::uint8_t appendTotal;
  std::uint16_t appendFileId;
};

// Frees the scanner's result array and allocates a zero-filled one of scanner.maximum records
// with their metadata entries. False when memory is exhausted (the array is then null). The
// capacity is remembered beside the record, keyed by its address, so that the metadata stays
// found when the caller changes `maximum` before reading it.
bool AllocateResults(BarScanner& scanner);

// Writes the metadata of the result at `index` of the array being filled (during ScanBar, while
// scanner.maximum is the array's capacity) from the decode that produced it.
void StoreResultMetadata(BarScanner& scanner, std::uint8_t index, const DecodeContext& context);

// The metadata of result `index` of the last scan; null when the index is not below the scanner's
// count or the array is not one that ScanBar allocated for this record.
const ResultMetadata* FindResultMetadata(const BarScanner& scanner, std::uint32_t index);

// Forgets the remembered capacity: when the record is initialised or freed.
void ForgetResults(const BarScanner* scanner);

// The symbology identifier's digit (ISO/IEC 16022:2006, Annex N): 1 plain, 2 GS1 (FNC1 in the
// first position), 3 AIM (FNC1 in the second position), and 4, 5, 6 the same with ECI.
int SymbologyIdentifierDigit(std::uint32_t flags);

}  // namespace dmreader
