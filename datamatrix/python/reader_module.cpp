// lumobar_dmreader._reader: the reader's public exports for Python. It links the shared library
// and includes only its public header, as any outside caller does.
//
// The library reads one packed DIB (header, colour table and rows in one block), so every page is
// written once into such a block straight from the caller's array, whatever its strides: the one
// copy the interface needs, and no other (no contiguous copy of the array first). Both the copy and the scan run without the GIL; each
// call has a scanner record of its own, which the library allows on several threads at once.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <lumobar_dmreader.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace py = pybind11;

namespace {

enum class PixelLayout { Bilevel, Grey, Bgr, Rgb };

// The caller's pixels as numpy describes them: strides in bytes, either sign.
struct PixelView {
  const std::uint8_t* origin = nullptr;
  std::size_t width = 0;
  std::size_t height = 0;
  std::ptrdiff_t rowStride = 0;
  std::ptrdiff_t columnStride = 0;
  std::ptrdiff_t channelStride = 0;
  PixelLayout layout = PixelLayout::Grey;
};

struct ScanRequest {
  bool thorough = false;
  std::uint8_t passFlags = 3;
  std::uint8_t maximum = 20;
  std::uint32_t searchX = 0;
  std::uint32_t searchY = 0;
  std::uint32_t searchWidth = 0;
  std::uint32_t searchHeight = 0;
  std::uint32_t pixelsPerMetreX = 0;
  std::uint32_t pixelsPerMetreY = 0;
};

// One symbol as the library reports it, gathered while the GIL is released.
struct FoundSymbol {
  std::string bytes;
  unsigned rows = 0;
  unsigned columns = 0;
  std::int32_t corners[8] = {};
  unsigned pass = 0;
  bool hasMetadata = false;
  std::string symbologyIdentifier;
  std::uint32_t flags = 0;
  std::optional<std::uint32_t> eci;
  std::optional<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> structuredAppend;
};

struct ScanOutcome {
  std::uint32_t status = 0;
  double elapsed = 0;
  std::vector<FoundSymbol> symbols;
};

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Eight bools (bytes 0 or not) as one DIB byte, the first pixel in the top bit, a set bit dark.
std::uint8_t PackEightBools(const std::uint8_t* in) {
  std::uint64_t v;
  std::memcpy(&v, in, 8);
  // 1 in each byte that is not 0, then the eight low bits gathered into the top byte.
  v = (((v & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | v) >> 7 & 0x0101010101010101ULL;
  return static_cast<std::uint8_t>(~((v * 0x8040201008040201ULL) >> 56));
}

void PackRow(const PixelView& view, const std::uint8_t* in, std::uint8_t* out) {
  const std::ptrdiff_t step = view.columnStride;
  const std::size_t width = view.width;
  switch (view.layout) {
    case PixelLayout::Bilevel: {
      std::size_t x = 0;
      if (step == 1) {
        for (; x + 8 <= width; x += 8) out[x / 8] = PackEightBools(in + x);
      }
      // False is dark, as in a Pillow "1" image turned into an array.
      for (; x < width; x += 8) {
        std::uint8_t byte = 0;
        for (std::size_t k = 0; k < 8 && x + k < width; ++k)
          if (in[static_cast<std::ptrdiff_t>(x + k) * step] == 0) byte |= static_cast<std::uint8_t>(0x80 >> k);
        out[x / 8] = byte;
      }
      break;
    }
    case PixelLayout::Grey:
      if (step == 1) {
        std::memcpy(out, in, width);
      } else {
        for (std::size_t x = 0; x < width; ++x) out[x] = in[static_cast<std::ptrdiff_t>(x) * step];
      }
      break;
    case PixelLayout::Bgr:
    case PixelLayout::Rgb: {
      const std::ptrdiff_t c = view.channelStride;
      if (step == 3 && c == 1) {
        if (view.layout == PixelLayout::Bgr) {
          std::memcpy(out, in, 3 * width);
        } else if (width > 0) {
          // Four bytes at a time, byte-swapped: red, green, blue, next red become blue, green,
          // red in the low three; the fourth byte written is overwritten by the next pixel. The
          // last pixel goes byte by byte, so that nothing is read past the row or written past
          // the block.
          const std::size_t lastPixel = 3 * (width - 1);
          std::size_t i = 0;
          for (; i < lastPixel; i += 3) {
            std::uint32_t v;
            std::memcpy(&v, in + i, 4);
            v = __builtin_bswap32(v) >> 8;
            std::memcpy(out + i, &v, 4);
          }
          for (; i < 3 * width; i += 3) {
            out[i] = in[i + 2];
            out[i + 1] = in[i + 1];
            out[i + 2] = in[i];
          }
        }
        break;
      }
      // The DIB holds blue, green, red.
      const std::ptrdiff_t blue = view.layout == PixelLayout::Bgr ? 0 : 2 * c;
      const std::ptrdiff_t red = view.layout == PixelLayout::Bgr ? 2 * c : 0;
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* pixel = in + static_cast<std::ptrdiff_t>(x) * step;
        out[3 * x] = pixel[blue];
        out[3 * x + 1] = pixel[c];
        out[3 * x + 2] = pixel[red];
      }
      break;
    }
  }
}

// A top-down packed DIB of the view: 1-bit (entry 0 white, entry 1 black), 8-bit grey or 24-bit
// BGR, rows padded to four bytes. It is built in a block kept by the calling thread from one call
// to the next: a fresh block of a page's size costs more in page faults than the copy itself.
// A block more than twice the size needed is given back first. Throws std::bad_alloc.
const std::uint8_t* MakePackedDib(const PixelView& view, const ScanRequest& request) {
  thread_local std::vector<std::uint8_t> dib;
  const unsigned bits = view.layout == PixelLayout::Bilevel ? 1 : view.layout == PixelLayout::Grey ? 8 : 24;
  const std::size_t colours = bits == 1 ? 2 : bits == 8 ? 256 : 0;
  const std::size_t stride = (bits * view.width + 31) / 32 * 4;
  const std::size_t used = (bits * view.width + 7) / 8;
  const std::size_t pixelOffset = 40 + 4 * colours;
  const std::size_t size = pixelOffset + stride * view.height;
  if (dib.capacity() > 2 * size) std::vector<std::uint8_t>().swap(dib);
  dib.resize(size);

  std::uint8_t* header = dib.data();
  std::memset(header, 0, pixelOffset);
  Put32(header, 40);
  Put32(header + 4, static_cast<std::uint32_t>(view.width));
  // Negative height: the rows are stored top-down, in the array's own order.
  Put32(header + 8, static_cast<std::uint32_t>(-static_cast<std::int64_t>(view.height)));
  Put16(header + 12, 1);
  Put16(header + 14, static_cast<std::uint16_t>(bits));
  Put32(header + 20, static_cast<std::uint32_t>(stride * view.height));
  Put32(header + 24, request.pixelsPerMetreX);
  Put32(header + 28, request.pixelsPerMetreY);
  Put32(header + 32, static_cast<std::uint32_t>(colours));
  Put32(header + 36, static_cast<std::uint32_t>(colours));

  std::uint8_t* table = header + 40;
  if (bits == 1) {
    std::memset(table, 255, 3);
  } else if (bits == 8) {
    for (std::size_t i = 0; i < 256; ++i) std::memset(table + 4 * i, static_cast<int>(i), 3);
  }

  for (std::size_t y = 0; y < view.height; ++y) {
    std::uint8_t* out = dib.data() + pixelOffset + y * stride;
    PackRow(view, view.origin + static_cast<std::ptrdiff_t>(y) * view.rowStride, out);
    std::memset(out + used, 0, stride - used);
  }
  return dib.data();
}

struct FreeScanner {
  void operator()(BarScanner* scanner) const { LUMOBARDMREADER_FreeBarScanner(scanner); }
};

#if defined(LUMOBAR_DMREADER_HAS_METADATA)
// The metadata exports keep, beside each result, what its value field cannot carry: the data's
// length (the data may hold NUL bytes) and what the symbol's data stream announced.
void ReadMetadata(const BarScanner* scanner, std::uint32_t index, const BarcodeResult* result, FoundSymbol& symbol) {
  std::uint32_t length = 0;
  if (LUMOBARDMREADER_GetBarcodeLength(scanner, index, &length) == LUMOBARDMREADER_STATUS_OK &&
      length < sizeof result->value) {
    symbol.bytes.assign(LUMOBARDMREADER_GetBarcodeValue(result), length);
  }
  char identifier[4] = {};
  if (LUMOBARDMREADER_GetBarcodeSymbologyId(scanner, index, identifier) == LUMOBARDMREADER_STATUS_OK) {
    identifier[3] = '\0';
    symbol.symbologyIdentifier = identifier;
  }
  std::uint32_t flags = 0;
  if (LUMOBARDMREADER_GetBarcodeFlags(scanner, index, &flags) == LUMOBARDMREADER_STATUS_OK) symbol.flags = flags;
  std::uint32_t designator = 0;
  if (LUMOBARDMREADER_GetBarcodeEci(scanner, index, &designator) == LUMOBARDMREADER_STATUS_OK) symbol.eci = designator;
  std::uint32_t position = 0, total = 0, fileId = 0;
  if (LUMOBARDMREADER_GetBarcodeStructuredAppend(scanner, index, &position, &total, &fileId) ==
      LUMOBARDMREADER_STATUS_OK) {
    symbol.structuredAppend = std::make_tuple(position, total, fileId);
  }
  symbol.hasMetadata = true;
}
#endif

// Runs without the GIL: touches only the view's pixels and memory of its own.
ScanOutcome Scan(const PixelView& view, const ScanRequest& request) {
  const std::uint8_t* dib = MakePackedDib(view, request);
  std::unique_ptr<BarScanner, FreeScanner> scanner(LUMOBARDMREADER_NewBarScanner());
  if (!scanner) throw std::bad_alloc();
  LUMOBARDMREADER_SetDibSource(scanner.get(), dib);
  scanner->searchX = request.searchX;
  scanner->searchY = request.searchY;
  scanner->searchWidth = request.searchWidth;
  scanner->searchHeight = request.searchHeight;
  scanner->maximum = request.maximum;
  scanner->passFlags = request.passFlags;
  if (request.thorough) LUMOBARDMREADER_SetSearchOptions(scanner.get(), LUMOBARDMREADER_SEARCH_THOROUGH);

  ScanOutcome outcome;
  outcome.status = LUMOBARDMREADER_ScanBar(scanner.get());
  outcome.elapsed = scanner->elapsed;
  if (outcome.status != LUMOBARDMREADER_STATUS_OK) return outcome;

  const int count = LUMOBARDMREADER_GetBarcodeCount(scanner.get());
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner.get(), i);
    if (result == nullptr) continue;
    FoundSymbol symbol;
    // The value field holds at most 3118 bytes and a NUL.
    const char* value = LUMOBARDMREADER_GetBarcodeValue(result);
    symbol.bytes.assign(value, strnlen(value, sizeof result->value));
    symbol.rows = LUMOBARDMREADER_GetBarcodeRows(result);
    symbol.columns = LUMOBARDMREADER_GetBarcodeColumns(result);
    const std::int32_t corners[8] = {
        LUMOBARDMREADER_GetBarcodeX1(result), LUMOBARDMREADER_GetBarcodeY1(result),
        LUMOBARDMREADER_GetBarcodeX2(result), LUMOBARDMREADER_GetBarcodeY2(result),
        LUMOBARDMREADER_GetBarcodeX3(result), LUMOBARDMREADER_GetBarcodeY3(result),
        LUMOBARDMREADER_GetBarcodeX4(result), LUMOBARDMREADER_GetBarcodeY4(result)};
    std::memcpy(symbol.corners, corners, sizeof corners);
    // The pass has no accessor export; it is a plain field of the result record.
    symbol.pass = result->pass;
#if defined(LUMOBAR_DMREADER_HAS_METADATA)
    ReadMetadata(scanner.get(), static_cast<std::uint32_t>(i), result, symbol);
#endif
    outcome.symbols.push_back(std::move(symbol));
  }
  return outcome;
}

PixelView ViewOf(const py::array& image, bool bgr) {
  const py::dtype type = image.dtype();
  const bool isBool = type.kind() == 'b' && type.itemsize() == 1;
  const bool isByte = type.kind() == 'u' && type.itemsize() == 1;
  PixelView view;
  if (image.ndim() == 2 && (isBool || isByte)) {
    view.layout = isBool ? PixelLayout::Bilevel : PixelLayout::Grey;
  } else if (image.ndim() == 3 && isByte && image.shape(2) == 3) {
    view.layout = bgr ? PixelLayout::Bgr : PixelLayout::Rgb;
    view.channelStride = image.strides(2);
  } else {
    throw py::value_error("image: expected a uint8 array of shape (height, width) or (height, width, 3), "
                          "or a bool array of shape (height, width); got " +
                          py::cast<std::string>(py::str(py::handle(type))) + " of " + std::to_string(image.ndim()) + " dimensions" +
                          (image.ndim() == 3 ? " with " + std::to_string(image.shape(2)) + " channels" : ""));
  }
  view.origin = static_cast<const std::uint8_t*>(image.data());
  view.height = static_cast<std::size_t>(image.shape(0));
  view.width = static_cast<std::size_t>(image.shape(1));
  view.rowStride = image.strides(0);
  view.columnStride = image.strides(1);

  // The DIB's size fields are 32-bit: its rows must fit 4 GiB, its width and height 31 bits.
  const std::size_t bits = view.layout == PixelLayout::Bilevel ? 1 : view.layout == PixelLayout::Grey ? 8 : 24;
  const std::size_t limit = std::numeric_limits<std::int32_t>::max();
  if (view.width > limit || view.height > limit ||
      (view.width + 31) / 32 * 4 * bits > std::numeric_limits<std::uint32_t>::max() / (view.height ? view.height : 1)) {
    throw py::value_error("image: " + std::to_string(view.height) + "x" + std::to_string(view.width) +
                          " pixels are more than one picture of the reader can hold (4 GiB of rows)");
  }
  return view;
}

std::uint32_t PixelsPerMetre(double dpi) {
  if (!(dpi >= 0) || !std::isfinite(dpi)) throw py::value_error("dpi: expected a positive number");
  const double perMetre = dpi * 100 / 2.54 + 0.5;
  return perMetre < 2147483648.0 ? static_cast<std::uint32_t>(perMetre) : 0;
}

std::uint32_t RectField(long long value, const char* name) {
  if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
    throw py::value_error(std::string("rect: ") + name + " must lie between 0 and 4294967295");
  return static_cast<std::uint32_t>(value);
}

py::tuple ReadArray(const py::array& image, bool bgr, bool thorough, int passes, int maxSymbols,
                    std::optional<std::tuple<long long, long long, long long, long long>> rect,
                    std::optional<std::tuple<double, double>> dpi) {
  if (passes < 1 || passes > 3)
    throw py::value_error("passes: 1 (picture as given), 2 (inverted) or 3 (both), not " + std::to_string(passes));
  if (maxSymbols < 1 || maxSymbols > 255)
    throw py::value_error("max_symbols: between 1 and 255, not " + std::to_string(maxSymbols));
  ScanRequest request;
  request.thorough = thorough;
  request.passFlags = static_cast<std::uint8_t>(passes);
  request.maximum = static_cast<std::uint8_t>(maxSymbols);
  if (rect) {
    request.searchX = RectField(std::get<0>(*rect), "x");
    request.searchY = RectField(std::get<1>(*rect), "y");
    request.searchWidth = RectField(std::get<2>(*rect), "width");
    request.searchHeight = RectField(std::get<3>(*rect), "height");
  }
  if (dpi) {
    request.pixelsPerMetreX = PixelsPerMetre(std::get<0>(*dpi));
    request.pixelsPerMetreY = PixelsPerMetre(std::get<1>(*dpi));
  }
  const PixelView view = ViewOf(image, bgr);

  ScanOutcome outcome;
  {
    // The array stays referenced by the caller's frame and by `image`; its pixels are only read.
    py::gil_scoped_release released;
    outcome = Scan(view, request);
  }
  py::list symbols;
  for (const FoundSymbol& s : outcome.symbols) {
    py::tuple corners = py::make_tuple(
        py::make_tuple(s.corners[0], s.corners[1]), py::make_tuple(s.corners[2], s.corners[3]),
        py::make_tuple(s.corners[4], s.corners[5]), py::make_tuple(s.corners[6], s.corners[7]));
    py::object identifier = s.hasMetadata ? py::object(py::str(s.symbologyIdentifier)) : py::object(py::none());
    py::object flags = s.hasMetadata ? py::object(py::int_(s.flags)) : py::object(py::none());
    py::object eci = s.eci ? py::object(py::int_(*s.eci)) : py::object(py::none());
    py::object structuredAppend = py::none();
    if (s.structuredAppend) {
      structuredAppend = py::make_tuple(std::get<0>(*s.structuredAppend), std::get<1>(*s.structuredAppend),
                                        std::get<2>(*s.structuredAppend));
    }
    symbols.append(py::make_tuple(py::bytes(s.bytes), s.rows, s.columns, corners, s.pass, identifier, flags, eci,
                                  structuredAppend));
  }
  return py::make_tuple(outcome.status, symbols, outcome.elapsed);
}

}  // namespace

PYBIND11_MODULE(_reader, module) {
  module.doc() =
      "The reader's exports for Python. Use the package lumobar_dmreader: its read() takes numpy "
      "arrays and Pillow images and returns Symbol objects.";
  module.attr("VERSION") = LUMOBARDMREADER_GetVersion();
#if defined(LUMOBAR_DMREADER_HAS_METADATA)
  module.attr("HAS_METADATA") = true;
  module.attr("FLAG_GS1") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_GS1);
  module.attr("FLAG_AIM") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_AIM);
  module.attr("FLAG_ECI") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_ECI);
  module.attr("FLAG_MORE_ECI") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_MORE_ECI);
  module.attr("FLAG_STRUCTURED_APPEND") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_STRUCTURED_APPEND);
  module.attr("FLAG_READER_PROGRAMMING") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_READER_PROGRAMMING);
  module.attr("FLAG_MACRO_05") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_MACRO_05);
  module.attr("FLAG_MACRO_06") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_MACRO_06);
  module.attr("FLAG_MIRRORED") = static_cast<std::uint32_t>(LUMOBARDMREADER_FLAG_MIRRORED);
#else
  module.attr("HAS_METADATA") = false;
#endif
  module.def("read_array", &ReadArray, py::arg("image"), py::kw_only(), py::arg("bgr"), py::arg("thorough"),
             py::arg("passes"), py::arg("max_symbols"), py::arg("rect"), py::arg("dpi"),
             "read_array(image, *, bgr, thorough, passes, max_symbols, rect, dpi) -> (status, symbols, elapsed)\n\n"
             "Scans one numpy array (uint8 HxW grey, uint8 HxWx3 colour, bool HxW bilevel with False "
             "dark) through the library with the GIL released. Returns the symbols as tuples (bytes, "
             "rows, columns, corners, pass, symbology identifier, flags, ECI, structured append), "
             "the library's elapsed seconds, after the library's status (0 success). Raises ValueError "
             "for arrays of another type or shape and arguments out of range.");
}
