#include "picture_reader.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace dmread {

namespace {

// Leptonica reports its errors through one process-wide handler; each thread keeps what was said
// during its own decoding, so that the reason reaches the user in dmread's message and nothing is
// printed on the error stream.
thread_local std::string leptonicaMessages;

void KeepLeptonicaMessage(const char* text) {
  if (leptonicaMessages.size() < 4096) leptonicaMessages += text;
}

void QuietLeptonica() {
  static std::once_flag once;
  std::call_once(once, [] {
    setMsgSeverity(L_SEVERITY_ERROR);  // warnings and notes are not reasons
    leptSetStderrHandler(KeepLeptonicaMessage);
  });
}

// The first thing Leptonica said, without the name of its function: the innermost reason.
std::string FirstLeptonicaReason() {
  std::string line = leptonicaMessages.substr(0, leptonicaMessages.find('\n'));
  if (line.rfind("Error in ", 0) == 0) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) line.erase(0, colon + 2);
  }
  return line.empty() ? "no reason given" : line;
}

struct PixDeleter {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

enum class FileFormat { Png, Jpeg, Tiff, Bmp, Pnm, Gif, WebP };

const char* FormatName(FileFormat format) {
  switch (format) {
    case FileFormat::Png: return "PNG";
    case FileFormat::Jpeg: return "JPEG";
    case FileFormat::Tiff: return "TIFF";
    case FileFormat::Bmp: return "BMP";
    case FileFormat::Pnm: return "PNM";
    case FileFormat::Gif: return "GIF";
    case FileFormat::WebP: return "WebP";
  }
  return "picture";
}

// Only the formats dmread names are read; Leptonica's others (JPEG 2000, its own serialisation,
// PostScript) are refused before any decoder sees the bytes.
std::optional<FileFormat> FormatFromLeading(std::span<const std::uint8_t> bytes) {
  std::array<l_uint8, 16> leading{};  // Leptonica looks at 12 bytes whatever the file's length
  std::memcpy(leading.data(), bytes.data(), std::min(bytes.size(), leading.size()));
  l_int32 format = IFF_UNKNOWN;
  findFileFormatBuffer(leading.data(), &format);
  switch (format) {
    case IFF_PNG: return FileFormat::Png;
    case IFF_JFIF_JPEG: return FileFormat::Jpeg;
    case IFF_TIFF: case IFF_TIFF_PACKBITS: case IFF_TIFF_RLE: case IFF_TIFF_G3: case IFF_TIFF_G4:
    case IFF_TIFF_LZW: case IFF_TIFF_ZIP: case IFF_TIFF_JPEG:
      return FileFormat::Tiff;
    case IFF_BMP: return FileFormat::Bmp;
    case IFF_PNM: return FileFormat::Pnm;
    case IFF_GIF: return FileFormat::Gif;
    case IFF_WEBP: return FileFormat::WebP;
    default: return std::nullopt;
  }
}

ImageError Undecodable(FileFormat format, const std::string& where = {}) {
  return ImageError(std::string("damaged, truncated or unsupported ") + FormatName(format) + ": " + where +
                    FirstLeptonicaReason());
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// GIF blocks walked before decoding: every frame's size is checked and the frames are counted, as
// the decoder under Leptonica unpacks every frame of the file in full. A file cut short is told
// here, with a plain reason.
void CheckGifBlocks(std::span<const std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  const auto truncated = [] { return ImageError("damaged GIF: file ends before the picture does (truncated)"); };
  if (size < 13) throw truncated();
  CheckPictureSize(Le16(&bytes[6]), Le16(&bytes[8]));
  std::size_t position = 13;
  if (bytes[10] & 0x80) position += 3u << ((bytes[10] & 7) + 1);  // global colour table
  const auto skipSubBlocks = [&] {
    for (;;) {
      if (position >= size) throw truncated();
      const std::uint8_t length = bytes[position++];
      if (length == 0) return;
      position += length;
    }
  };
  int frames = 0;
  std::int64_t pixels = 0;
  for (;;) {
    if (position >= size) throw truncated();
    const std::uint8_t block = bytes[position++];
    if (block == 0x3B) break;  // trailer
    if (block == 0x21) {       // extension: a label, then data sub-blocks
      ++position;
      skipSubBlocks();
    } else if (block == 0x2C) {  // image: descriptor, local colour table, code size, data
      if (size - position < 9) throw truncated();
      const std::uint16_t width = Le16(&bytes[position + 4]), height = Le16(&bytes[position + 6]);
      const std::uint8_t flags = bytes[position + 8];
      CheckPictureSize(width, height);
      pixels += static_cast<std::int64_t>(width) * height;
      if (++frames > kMaxGifFrames || pixels > static_cast<std::int64_t>(kMaxPictureSide) * kMaxPictureSide)
        throw ImageError("unsupported GIF: more frames than the " + std::to_string(kMaxGifFrames) +
                         " or pixels than one picture's limit");
      position += 9;
      if (flags & 0x80) position += 3u << ((flags & 7) + 1);
      ++position;  // LZW minimum code size
      skipSubBlocks();
    } else {
      throw ImageError("damaged GIF: unknown block " + std::to_string(block));
    }
  }
  if (frames == 0) throw ImageError("damaged GIF: the file holds no picture");
}

std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// PNG chunks walked before decoding, up to the closing IEND: a file cut short is told with a plain
// reason, which the decoder under Leptonica cannot give.
void CheckPngChunks(std::span<const std::uint8_t> bytes) {
  const auto truncated = [] { return ImageError("damaged PNG: file ends before the picture does (truncated)"); };
  std::size_t position = 8;  // past the signature
  for (bool first = true;; first = false) {
    if (bytes.size() - position < 8) throw truncated();
    const std::uint32_t length = Be32(&bytes[position]);
    const std::uint8_t* type = &bytes[position + 4];
    if (length > 0x7FFFFFFFu) throw ImageError("damaged PNG: chunk length " + std::to_string(length) + " out of range");
    if (bytes.size() - position - 8 < static_cast<std::size_t>(length) + 4) throw truncated();
    if (first && (std::memcmp(type, "IHDR", 4) != 0 || length != 13))
      throw ImageError("damaged PNG: the file does not start with its header chunk");
    if (first) CheckPictureSize(Be32(type + 4), Be32(type + 8));
    if (std::memcmp(type, "IEND", 4) == 0) return;
    position += 12 + static_cast<std::size_t>(length);
  }
}

// A plain PBM (P1) may write its bits with no space between them; Leptonica's reader takes only
// separated ones. The copy it is given has every bit on its own, comments dropped.
std::vector<std::uint8_t> SeparatedPlainBits(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + 2);
  std::size_t position = 2;
  const auto SkipSpaceAndComments = [&] {
    while (position < bytes.size()) {
      if (bytes[position] == '#') {
        while (position < bytes.size() && bytes[position] != '\n') ++position;
      } else if (bytes[position] == ' ' || (bytes[position] >= '\t' && bytes[position] <= '\r')) {
        ++position;
      } else {
        return;
      }
    }
  };
  for (int field = 0; field < 2; ++field) {  // width and height
    SkipSpaceAndComments();
    out.push_back('\n');
    while (position < bytes.size() && bytes[position] >= '0' && bytes[position] <= '9')
      out.push_back(bytes[position++]);
  }
  out.push_back('\n');
  for (SkipSpaceAndComments(); position < bytes.size(); SkipSpaceAndComments()) {
    out.push_back(bytes[position++]);
    out.push_back(' ');
  }
  return out;
}

// What the file's header says, checked before any pixel memory is taken.
struct HeaderFacts {
  bool colour = false;  // three colour samples (or CMYK); a palette decides for itself
};

HeaderFacts CheckHeader(std::span<const std::uint8_t> bytes, FileFormat format) {
  HeaderFacts facts;
  if (format == FileFormat::Gif) {
    CheckGifBlocks(bytes);
    return facts;
  }
  if (format == FileFormat::Png) CheckPngChunks(bytes);
  l_int32 found = 0, width = 0, height = 0, bits = 0, samples = 0, palette = 0;
  if (pixReadHeaderMem(bytes.data(), bytes.size(), &found, &width, &height, &bits, &samples, &palette) != 0)
    throw Undecodable(format);
  CheckPictureSize(width, height);
  facts.colour = samples >= 3;
  return facts;
}

// One pixel's palette index from a row of a 1-, 2-, 4- or 8-bit picture.
unsigned IndexAt(const l_uint32* line, int x, int depth) {
  switch (depth) {
    case 1: return GET_DATA_BIT(line, x);
    case 2: return GET_DATA_DIBIT(line, x);
    case 4: return GET_DATA_QBIT(line, x);
    default: return GET_DATA_BYTE(line, x);
  }
}

// Palette pictures become Bilevel when the palette holds only black and white, Grey when it holds
// only greys, Colour otherwise: the depth that shows what the palette means. Indices past the
// palette's end read as black, as most viewers show them.
Picture FromPalette(PIX* pix, PIXCMAP* palette) {
  const int count = pixcmapGetCount(palette);
  std::vector<std::array<std::uint8_t, 3>> entries(256, {0, 0, 0});
  bool grey = true, blackWhite = true;
  for (int i = 0; i < count && i < 256; ++i) {
    l_int32 r = 0, g = 0, b = 0;
    pixcmapGetColor(palette, i, &r, &g, &b);
    entries[i] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    if (r != g || g != b) grey = false;
    if (!(r == g && g == b && (r == 0 || r == 255))) blackWhite = false;
  }
  Picture picture;
  picture.Allocate(pixGetWidth(pix), pixGetHeight(pix),
                   blackWhite ? PixelKind::Bilevel : grey ? PixelKind::Grey : PixelKind::Colour);
  const int depth = pixGetDepth(pix), wpl = pixGetWpl(pix);
  const l_uint32* data = pixGetData(pix);
  for (int y = 0; y < picture.height; ++y) {
    const l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
    std::uint8_t* out = picture.row(y);
    for (int x = 0; x < picture.width; ++x) {
      const std::array<std::uint8_t, 3>& e = entries[IndexAt(line, x, depth)];
      if (picture.kind == PixelKind::Colour) {
        std::memcpy(out + 3 * x, e.data(), 3);
      } else {
        out[x] = e[0];
      }
    }
  }
  return picture;
}

// 1-bit pictures (1 is black in Leptonica) and 2-, 4- and 8-bit greys.
Picture FromGrey(PIX* pix) {
  const int depth = pixGetDepth(pix), wpl = pixGetWpl(pix);
  const unsigned maximum = (1u << depth) - 1;
  Picture picture;
  picture.Allocate(pixGetWidth(pix), pixGetHeight(pix), depth == 1 ? PixelKind::Bilevel : PixelKind::Grey);
  const l_uint32* data = pixGetData(pix);
  for (int y = 0; y < picture.height; ++y) {
    const l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
    std::uint8_t* out = picture.row(y);
    for (int x = 0; x < picture.width; ++x) {
      const unsigned value = IndexAt(line, x, depth);
      out[x] = depth == 1 ? (value != 0 ? 0 : 255) : static_cast<std::uint8_t>(value * 255 / maximum);
    }
  }
  return picture;
}

// 32-bit pictures. Transparent parts are shown on white, as on paper; a file that held grey
// samples (grey with alpha, say) stays Grey. swapRedBlue undoes a reader that took the channels
// the wrong way round.
Picture FromRgb(PIX* pix, bool colour, bool swapRedBlue = false) {
  const bool alpha = pixGetSpp(pix) == 4;
  Picture picture;
  picture.Allocate(pixGetWidth(pix), pixGetHeight(pix), colour ? PixelKind::Colour : PixelKind::Grey);
  const int wpl = pixGetWpl(pix);
  const l_uint32* data = pixGetData(pix);
  for (int y = 0; y < picture.height; ++y) {
    const l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
    std::uint8_t* out = picture.row(y);
    for (int x = 0; x < picture.width; ++x) {
      const l_uint32 pixel = line[x];
      const unsigned a = alpha ? (pixel >> L_ALPHA_SHIFT) & 0xFF : 255;
      const auto channel = [&](int shift) {
        return static_cast<std::uint8_t>((((pixel >> shift) & 0xFF) * a + 255u * (255u - a)) / 255u);
      };
      const std::uint8_t r = channel(swapRedBlue ? L_BLUE_SHIFT : L_RED_SHIFT), g = channel(L_GREEN_SHIFT),
                         b = channel(swapRedBlue ? L_RED_SHIFT : L_BLUE_SHIFT);
      if (colour) {
        out[3 * x] = r;
        out[3 * x + 1] = g;
        out[3 * x + 2] = b;
      } else {
        out[x] = static_cast<std::uint8_t>((r * 299u + g * 587u + b * 114u + 500u) / 1000u);
      }
    }
  }
  return picture;
}

// Some Leptonica releases (1.82 among them) give a 32-bit BMP's red and blue the wrong way round.
// Whether this one does is found once, from a one-pixel red BMP, so that a fixed release reads right
// as well.
bool SwapsBmp32RedBlue() {
  static const bool swaps = [] {
    static constexpr std::uint8_t kRedPixel[] = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                  // file header
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0,  // 1 x 1, 32 bits, uncompressed
        4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    //
        0, 0, 255, 0};                                                   // blue, green, red, unused
    PixPtr pix(pixReadMem(kRedPixel, sizeof kRedPixel));
    if (!pix || pixGetDepth(pix.get()) != 32) return false;
    const l_uint32 pixel = pixGetData(pix.get())[0];
    return ((pixel >> L_BLUE_SHIFT) & 0xFF) > ((pixel >> L_RED_SHIFT) & 0xFF);
  }();
  return swaps;
}

bool IsBmp32(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 30 && bytes[14] >= 40 && Le16(&bytes[28]) == 32;
}

bool HasTransparentEntry(PIXCMAP* palette) {
  for (int i = 0; i < pixcmapGetCount(palette); ++i) {
    l_int32 r = 0, g = 0, b = 0, a = 255;
    pixcmapGetRGBA(palette, i, &r, &g, &b, &a);
    if (a < 255) return true;
  }
  return false;
}

Picture PictureFromPix(PIX* pix, bool colourFile, FileFormat format, bool swapRedBlue = false) {
  CheckPictureSize(pixGetWidth(pix), pixGetHeight(pix));
  Picture picture;
  PIXCMAP* palette = pixGetColormap(pix);
  const int depth = pixGetDepth(pix);
  if (palette != nullptr && !HasTransparentEntry(palette)) {
    picture = FromPalette(pix, palette);
  } else if (palette != nullptr) {
    PixPtr rgba(pixRemoveColormap(pix, REMOVE_CMAP_WITH_ALPHA));
    if (!rgba) throw Undecodable(format);
    l_int32 colours = 0;
    pixcmapHasColor(palette, &colours);
    picture = FromRgb(rgba.get(), colours != 0);
  } else if (depth == 1 || depth == 2 || depth == 4 || depth == 8) {
    picture = FromGrey(pix);
  } else if (depth == 16) {
    PixPtr eight(pixConvert16To8(pix, L_MS_BYTE));
    if (!eight) throw Undecodable(format);
    picture = FromGrey(eight.get());
  } else if (depth == 24 || depth == 32) {
    PixPtr full(depth == 24 ? pixConvert24To32(pix) : pixClone(pix));
    if (!full) throw Undecodable(format);
    picture = FromRgb(full.get(), colourFile, swapRedBlue);
  } else {
    throw ImageError(std::string("unsupported ") + FormatName(format) + ": " + std::to_string(depth) +
                     " bits per pixel");
  }
  picture.dpiX = pixGetXRes(pix);
  picture.dpiY = pixGetYRes(pix);
  return picture;
}

// The chain of TIFF page directories, walked before decoding (classic and BigTIFF): every page's
// size is checked and the pages are counted, in one pass over the chain. A chain that leaves the
// file (cut short) or comes back on itself is refused here, naming the page. Gives, for each page,
// whether it holds colour (by its photometric interpretation: RGB, CMYK, YCbCr, CIE Lab).
std::vector<bool> CheckTiffPages(std::span<const std::uint8_t> bytes) {
  const bool little = bytes[0] == 'I';
  const auto read = [&](std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
      value |= static_cast<std::uint64_t>(bytes[at + (little ? i : size - 1 - i)]) << (8 * i);
    return value;
  };
  if (bytes.size() < 8) throw ImageError("damaged TIFF: file ends inside its header (truncated)");
  const bool big = read(2, 2) == 43;
  if (big && bytes.size() < 16) throw ImageError("damaged TIFF: file ends inside its header (truncated)");
  const int offsetSize = big ? 8 : 4, countSize = big ? 8 : 2, entrySize = big ? 20 : 12;
  std::uint64_t directory = big ? read(8, 8) : read(4, 4);
  std::vector<std::uint64_t> seen;
  std::vector<bool> colourPages;
  while (directory != 0) {
    const std::size_t pages = colourPages.size();
    const std::string page = "page " + std::to_string(pages + 1);
    if (pages == kMaxTiffPages)
      throw ImageError("unsupported TIFF: more than " + std::to_string(kMaxTiffPages) + " pages");
    if (std::find(seen.begin(), seen.end(), directory) != seen.end())
      throw ImageError("damaged TIFF: the directory of " + page + " is one of an earlier page (a loop)");
    seen.push_back(directory);
    if (directory > bytes.size() || bytes.size() - directory < static_cast<std::uint64_t>(countSize))
      throw ImageError("damaged TIFF: file ends before the directory of " + page + " (truncated)");
    const std::uint64_t entries = read(directory, countSize);
    const std::uint64_t length = countSize + entries * entrySize + offsetSize;
    if (entries > 0xFFFF || bytes.size() - directory < length)
      throw ImageError("damaged TIFF: file ends inside the directory of " + page + " (truncated)");
    std::int64_t width = 0, height = 0;
    std::uint64_t photometric = 1, samples = 1;
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::size_t entry = directory + countSize + i * entrySize;
      const std::uint64_t tag = read(entry, 2), type = read(entry + 2, 2);
      const std::size_t valueAt = entry + 4 + offsetSize;  // past tag, type and count
      const int valueSize = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;  // SHORT, LONG, LONG8
      if (valueSize == 0 || valueSize > offsetSize) continue;
      const std::uint64_t value = std::min<std::uint64_t>(read(valueAt, valueSize), 1u << 31);
      if (tag == 256) width = static_cast<std::int64_t>(value);
      if (tag == 257) height = static_cast<std::int64_t>(value);
      if (tag == 262) photometric = value;
      if (tag == 277) samples = value;
    }
    try {
      CheckPictureSize(width, height);
    } catch (const ImageError& e) {
      throw ImageError("TIFF " + page + ": " + e.what());
    }
    colourPages.push_back(photometric == 2 || photometric == 5 || photometric == 6 || photometric == 8 ||
                          (photometric > 8 && samples >= 3));
    directory = read(directory + countSize + entries * entrySize, offsetSize);
  }
  if (colourPages.empty()) throw ImageError("damaged TIFF: the file holds no page");
  return colourPages;
}

// Every page in order, after the directory chain has been checked; a page that cannot be decoded
// fails the file, naming the page.
std::vector<Picture> DecodeTiffPages(std::span<const std::uint8_t> bytes) {
  const std::vector<bool> colourPages = CheckTiffPages(bytes);
  std::vector<Picture> pages;
  std::size_t offset = 0;
  for (std::size_t page = 1; page <= colourPages.size(); ++page) {
    const std::string where = "page " + std::to_string(page) + ": ";
    if (page > 1 && offset == 0) throw ImageError("damaged TIFF: " + where + "its directory cannot be read");
    PixPtr pix(pixReadMemFromMultipageTiff(bytes.data(), bytes.size(), &offset));
    if (!pix) throw Undecodable(FileFormat::Tiff, where);
    pages.push_back(PictureFromPix(pix.get(), colourPages[page - 1], FileFormat::Tiff));
  }
  return pages;
}

}  // namespace

std::vector<Picture> DecodeImage(std::span<const std::uint8_t> bytes) {
  QuietLeptonica();
  leptonicaMessages.clear();
  if (bytes.empty()) throw ImageError("file is empty");
  const std::optional<FileFormat> format = FormatFromLeading(bytes);
  if (!format)
    throw ImageError("not an image in a supported format (PNG, JPEG, TIFF, BMP, PBM/PGM/PPM, GIF, WebP)");

  // Leptonica takes no file shorter than 12 bytes; only a PBM can be that small, and white space
  // after its last sample changes nothing.
  std::vector<std::uint8_t> padded;
  if (*format == FileFormat::Pnm && bytes.size() >= 2 && bytes[1] == '1') {
    padded = SeparatedPlainBits(bytes);
    bytes = padded;
  }
  if (*format == FileFormat::Pnm && bytes.size() < 12) {
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    longer.resize(12, '\n');
    padded = std::move(longer);
    bytes = padded;
  }

  if (*format == FileFormat::Tiff) return DecodeTiffPages(bytes);
  const HeaderFacts facts = CheckHeader(bytes, *format);
  PixPtr pix(pixReadMem(bytes.data(), bytes.size()));
  if (!pix) throw Undecodable(*format);
  std::vector<Picture> pictures;
  const bool swapRedBlue = *format == FileFormat::Bmp && IsBmp32(bytes) && SwapsBmp32RedBlue();
  pictures.push_back(PictureFromPix(pix.get(), facts.colour, *format, swapRedBlue));
  return pictures;
}

}  // namespace dmread
