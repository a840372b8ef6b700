// Fuzzed pixels under a valid DIB header, so that every input reaches the locator and, from the
// seeds (pictures of real symbols), the sampling and decoding behind it.
//
// Input: byte 0 the format (bits 0-1: 1 bit entry 0 white, 1 bit entry 0 black, 8-bit grey, 24-bit;
// bit 2: top-down rows), byte 1 the pass flags and maximum (bits 0-1 pass flags, bits 2-7 maximum),
// bytes 2-3 the width less one (little-endian, at most 1023), then the stored rows, each padded to
// four bytes as in the DIB; the height is the number of whole rows given.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "fuzzed_dib.h"
#include "lumobar_dmreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<dmreader::fuzz::FuzzedDib> dib = dmreader::fuzz::DibFromFuzzInput(data, size);
  if (!dib) return 0;
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  if (scanner == nullptr) return 0;
  LUMOBARDMREADER_SetDibSource(scanner, dib->bytes.data());
  scanner->passFlags = data[1] & 3u;
  scanner->maximum = data[1] >> 2;
  if (LUMOBARDMREADER_ScanBar(scanner) != LUMOBARDMREADER_STATUS_OK) std::abort();
  const int count = LUMOBARDMREADER_GetBarcodeCount(scanner);
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner, i);
    if (result == nullptr || result->pass < 1 || result->pass > 2 ||
        std::strlen(LUMOBARDMREADER_GetBarcodeValue(result)) >= sizeof result->value) {
      std::abort();
    }
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  return 0;
}
