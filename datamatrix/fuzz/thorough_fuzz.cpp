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
#include <vector>

#include "lumobar_dmreader.h"

namespace {

constexpr std::size_t kPrefixBytes = 4;
constexpr std::uint32_t kHeaderBytes = 40;

void PutLe32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutLe16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPrefixBytes) return 0;
  const unsigned format = data[0] & 3u;
  const bool topDown = (data[0] & 4u) != 0;
  const std::uint32_t width = 1u + ((data[2] | static_cast<std::uint32_t>(data[3]) << 8) & 1023u);
  const unsigned rectangle = data[3] >> 2;
  const std::uint16_t bitCount = format < 2 ? 1 : format == 2 ? 8 : 24;
  const std::uint32_t stride = (width * bitCount + 31) / 32 * 4;
  const std::uint32_t height = static_cast<std::uint32_t>((size - kPrefixBytes) / stride);
  if (height == 0) return 0;

  const std::uint32_t colours = bitCount == 1 ? 2 : bitCount == 8 ? 256 : 0;
  std::vector<std::uint8_t> dib(kHeaderBytes + 4 * colours + static_cast<std::size_t>(stride) * height);
  std::uint8_t* header = dib.data();
  PutLe32(header, kHeaderBytes);
  PutLe32(header + 4, width);
  PutLe32(header + 8, topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height);
  PutLe16(header + 12, 1);
  PutLe16(header + 14, bitCount);
  PutLe32(header + 20, stride * height);
  PutLe32(header + 24, 11811);
  PutLe32(header + 28, 11811);
  std::uint8_t* table = header + kHeaderBytes;
  for (std::uint32_t i = 0; i < colours; ++i) {
    const std::uint8_t level = bitCount == 8 ? static_cast<std::uint8_t>(i)
                               : (i == 0) == (format == 0) ? 255
                                                           : 0;
    table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = level;
  }
  std::memcpy(table + 4 * colours, data + kPrefixBytes, static_cast<std::size_t>(stride) * height);

  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  if (scanner == nullptr) return 0;
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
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
