// Any bytes as a packed DIB, through the scanner exports and the image import.
//
// The library cannot know a DIB's length: a caller promises that the buffer holds what the header
// describes. This target keeps that promise for whatever header the bytes carry, so a read past
// the end is the library's fault: the fuzzer's bytes are copied into a buffer as long as the
// longest DIB the header can describe, the rest zero. Headers describing more than a few
// megabytes are skipped, to keep each run short.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lumobar_dmreader.h"

namespace {

constexpr std::int64_t kHeaderBytes = 40;
constexpr std::int64_t kLargestTable = 256 * 4;
constexpr std::int64_t kLongestAccepted = std::int64_t{1} << 21;

std::int32_t ReadLe32(const std::uint8_t* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[i];
  return static_cast<std::int32_t>(value);
}

// Header, the largest colour table and |height| rows of 32 bits a pixel: more than any DIB the
// header can describe needs, whatever its depth and biSizeImage.
std::int64_t LongestDescribed(const std::uint8_t* header) {
  const std::int64_t width = ReadLe32(header + 4);
  const std::int64_t height = std::llabs(static_cast<long long>(ReadLe32(header + 8)));
  const std::int64_t sizeImage = static_cast<std::uint32_t>(ReadLe32(header + 20));
  if (width > kLongestAccepted || height > kLongestAccepted) return kLongestAccepted + 1;
  const std::int64_t rows = width > 0 ? height * width * 4 : 0;
  return kHeaderBytes + kLargestTable + (rows > sizeImage ? rows : sizeImage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  const std::int64_t longest = LongestDescribed(data);
  if (longest > kLongestAccepted) return 0;
  std::vector<std::uint8_t> dib(static_cast<std::size_t>(longest > static_cast<std::int64_t>(size)
                                                             ? longest
                                                             : static_cast<std::int64_t>(size)),
                                0);
  std::memcpy(dib.data(), data, size);

  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  if (scanner == nullptr) return 0;
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  LUMOBARDMREADER_ScanBar(scanner);
  const int count = LUMOBARDMREADER_GetBarcodeCount(scanner);
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner, i);
    if (result == nullptr || std::strlen(LUMOBARDMREADER_GetBarcodeValue(result)) >= sizeof result->value) {
      std::abort();
    }
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);

  ScImage image{};
  if (ScCreateImageFromHandle(&image, dib.data()) == LUMOBARDMREADER_STATUS_OK) {
    if (void* copy = ScCopyImageToHandle(&image)) std::free(copy);
    ScDestroyImage(&image);
  }
  return 0;
}
