// The thorough search over fuzzed pixels under a valid DIB header of every depth: the grey picture
// read from 1-, 8- and 24-bit rows, the busy regions, the local threshold, the quadrilateral
// candidates and the projective sampling behind them, from the seeds (degraded pictures of real
// symbols that only the thorough search reads) and from the default passes' seeds.
//
// Input: as dm_fuzz_dib_pixels (byte 0 the format: bits 0-1 1 bit entry 0 white, 1 bit entry 0
// black, 8-bit grey, 24-bit; bit 2 top-down rows; byte 1 bits 0-1 the pass flags, bits 2-7 the
// maximum; bytes 2-3 the width less one, at most 1023, little-endian, in bits 0-9), and bits 2-7 of
// byte 3 the search rectangle: 0 the whole picture, else its left and top at eighths of the width
// and height (bits 2-4 and 5-7) reaching to the far corner. The stored rows follow, each padded to
// four bytes; the height is the number of whole rows given.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "fuzzed_dib.h"
#include "lumobar_dmreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<dmreader::fuzz::FuzzedDib> dib = dmreader::fuzz::DibFromFuzzInput(data, size);
  if (!dib) return 0;
  const std::uint32_t width = dib->width;
  const std::uint32_t height = dib->height;
  const unsigned rectangle = data[3] >> 2;

  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  if (scanner == nullptr) return 0;
  LUMOBARDMREADER_SetDibSource(scanner, dib->bytes.data());
  LUMOBARDMREADER_SetSearchOptions(scanner, LUMOBARDMREADER_SEARCH_THOROUGH);
  scanner->passFlags = data[1] & 3u;
  scanner->maximum = data[1] >> 2;
  if (rectangle != 0) {
    scanner->searchX = width * (rectangle & 7u) / 8;
    scanner->searchY = height * (rectangle >> 3) / 8;
    scanner->searchWidth = width - scanner->searchX;
    scanner->searchHeight = height - scanner->searchY;
  }
  if (LUMOBARDMREADER_ScanBar(scanner) != LUMOBARDMREADER_STATUS_OK) std::abort();
  const int count = LUMOBARDMREADER_GetBarcodeCount(scanner);
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner, i);
    if (result == nullptr || result->pass < 1 || result->pass > 4 ||
        std::strlen(LUMOBARDMREADER_GetBarcodeValue(result)) >= sizeof result->value) {
      std::abort();
    }
    // Every corner of a result lies in the picture.
    for (const std::int32_t x : {result->x1, result->x2, result->x3, result->x4}) {
      if (x < 0 || static_cast<std::uint32_t>(x) >= width) std::abort();
    }
    for (const std::int32_t y : {result->y1, result->y2, result->y3, result->y4}) {
      if (y < 0 || static_cast<std::uint32_t>(y) >= height) std::abort();
    }
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  return 0;
}
