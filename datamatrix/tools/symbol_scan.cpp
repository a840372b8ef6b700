/*
 * Runs the barcode library on a packed DIB and copies its results into plain structures. ScanDib
 * creates a scanner record and points it at the DIB. It copies ScanSettings into the record's
 * fields, runs the scan, then reads each found symbol through the library's accessor calls into a
 * FoundSymbol. The record is freed through FreeScanner on every exit. LibraryVersion forwards the
 * library's own number.
 */
#include "symbol_scan.h"

#include <lumobar_dmreader.h>

#include <memory>
#include <new>

namespace dmread {

namespace {

// This deleter lets unique_ptr free the record through the library's own call.
struct FreeScanner {
  void operator()(BarScanner* scanner) const { LUMOBARDMREADER_FreeBarScanner(scanner); }
};

}  // namespace

ScanOutcome ScanDib(const std::vector<std::uint8_t>& dib, const ScanSettings& settings) {
  std::unique_ptr<BarScanner, FreeScanner> scanner(LUMOBARDMREADER_NewBarScanner());
  // A null record is reported as an allocation failure.
  if (!scanner) throw std::bad_alloc();
  // Only the data pointer of dib is passed, without its size.
  LUMOBARDMREADER_SetDibSource(scanner.get(), dib.data());
  scanner->searchX = settings.searchX;
  scanner->searchY = settings.searchY;
  scanner->searchWidth = settings.searchWidth;
  scanner->searchHeight = settings.searchHeight;
  scanner->maximum = settings.maximum;
  scanner->passFlags = settings.passFlags;
  if (settings.thorough) LUMOBARDMREADER_SetSearchOptions(scanner.get(), LUMOBARDMREADER_SEARCH_THOROUGH);

  // Each file has its own scanner record, so scans of several files may run at once.
  ScanOutcome outcome;
  // The status is kept, but symbols are collected whatever it is.
  outcome.status = LUMOBARDMREADER_ScanBar(scanner.get());
  outcome.elapsed = scanner->elapsed;

  const int count = LUMOBARDMREADER_GetBarcodeCount(scanner.get());
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner.get(), i);
    // An index whose result record is null is skipped, so symbols may be fewer than count.
    if (result == nullptr) continue;
    FoundSymbol symbol;
    // The value read whole through its length: binary values may hold 0 bytes.
    const auto index = static_cast<std::uint32_t>(i);
    std::uint32_t length = 0;
    if (LUMOBARDMREADER_GetBarcodeLength(scanner.get(), index, &length) == LUMOBARDMREADER_STATUS_OK) {
      // Reading by length keeps embedded 0 bytes. The fallback below reads a C string and stops at
      // the first one.
      symbol.text.assign(LUMOBARDMREADER_GetBarcodeValue(result), length);
    } else {
      symbol.text = LUMOBARDMREADER_GetBarcodeValue(result);
    }
    LUMOBARDMREADER_GetBarcodeFlags(scanner.get(), index, &symbol.flags);
    // Each flag bit is also kept as its own bool, while flags keeps the whole word.
    symbol.gs1 = (symbol.flags & LUMOBARDMREADER_FLAG_GS1) != 0;
    symbol.aim = (symbol.flags & LUMOBARDMREADER_FLAG_AIM) != 0;
    symbol.readerProgramming = (symbol.flags & LUMOBARDMREADER_FLAG_READER_PROGRAMMING) != 0;
    symbol.mirrored = (symbol.flags & LUMOBARDMREADER_FLAG_MIRRORED) != 0;
    // Four zeroed bytes hold a three-character identifier such as "]d1" plus its terminator.
    char identifier[4] = {};
    if (LUMOBARDMREADER_GetBarcodeSymbologyId(scanner.get(), index, identifier) == LUMOBARDMREADER_STATUS_OK) {
      symbol.identifier = identifier;
    }
    std::uint32_t eci = 0;
    // eci and append stay empty unless their call reports success.
    if (LUMOBARDMREADER_GetBarcodeEci(scanner.get(), index, &eci) == LUMOBARDMREADER_STATUS_OK) symbol.eci = eci;
    std::uint32_t position = 0, total = 0, fileId = 0;
    if (LUMOBARDMREADER_GetBarcodeStructuredAppend(scanner.get(), index, &position, &total, &fileId) ==
        LUMOBARDMREADER_STATUS_OK) {
      symbol.append = AppendPart{position, total, fileId};
    }
    symbol.rows = LUMOBARDMREADER_GetBarcodeRows(result);
    symbol.columns = LUMOBARDMREADER_GetBarcodeColumns(result);
    // The four corners keep the library's numbering, 1 to 4, in array order.
    symbol.corners = {Corner{LUMOBARDMREADER_GetBarcodeX1(result), LUMOBARDMREADER_GetBarcodeY1(result)},
                      Corner{LUMOBARDMREADER_GetBarcodeX2(result), LUMOBARDMREADER_GetBarcodeY2(result)},
                      Corner{LUMOBARDMREADER_GetBarcodeX3(result), LUMOBARDMREADER_GetBarcodeY3(result)},
                      Corner{LUMOBARDMREADER_GetBarcodeX4(result), LUMOBARDMREADER_GetBarcodeY4(result)}};
    // The pass has no accessor export; it is a plain field of the result record.
    symbol.pass = result->pass;
    outcome.symbols.push_back(std::move(symbol));
  }
  return outcome;
}

int LibraryVersion() { return LUMOBARDMREADER_GetVersion(); }

}  // namespace dmread
