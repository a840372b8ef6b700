/*
 * Decodes a TIFF held in memory into one Picture per page, using libtiff's client-open interface.
 * decodeTiff opens the file with callbacks that read and seek over a MemoryFile. keepFirstError
 * stores libtiff's first error message in that MemoryFile, so any ImageError can quote it.
 * readPage reads each directory in turn. Single-sample 1- or 8-bit grey strip images go through
 * readGreyLines, keeping their depth. Everything else goes through readRgba as colour blended on
 * white. An error recorded while moving between pages fails the whole decode.
 */
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image_decoders.hpp"

namespace dmread {

namespace {

struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  toff_t position = 0;
  std::string error;  // first error libtiff reported on this file
};

// Reads as much as remains. It returns 0 at or past the end, or for a negative size.
tmsize_t readMemory(thandle_t handle, void* out, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size < 0 || file->position >= file->bytes.size()) return 0;
  const auto count = std::min<toff_t>(static_cast<toff_t>(size), file->bytes.size() - file->position);
  std::memcpy(out, file->bytes.data() + file->position, count);
  file->position += count;
  return static_cast<tmsize_t>(count);
}

// The file is opened read-only, so any write is refused with -1.
tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }

// SEEK_SET counts from 0. The position is not bounded here; reads past the end return 0 bytes.
toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
  file->position = base + offset;
  return file->position;
}

// Closing does nothing, because the bytes belong to the caller's span.
int closeMemory(thandle_t) { return 0; }
toff_t sizeOfMemory(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
// Returning 0 refuses mapping, so libtiff falls back to readMemory.
int noMapping(thandle_t, void**, toff_t*) { return 0; }
void noUnmapping(thandle_t, void*, toff_t) {}

// Later errors are ignored, so the message names the first failure. It is cut to 299 characters.
// Returning 1 marks the error as handled.
int keepFirstError(TIFF*, void* userData, const char* module, const char* format, va_list args) {
  auto* file = static_cast<MemoryFile*>(userData);
  if (file->error.empty()) {
    char text[300];
    std::vsnprintf(text, sizeof text, format, args);
    file->error = module != nullptr ? std::string(module) + ": " + text : std::string(text);
  }
  return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Prefers libtiff's own message and otherwise uses the fallback text.
std::string reason(const MemoryFile& file, const char* fallback) {
  return file.error.empty() ? std::string(fallback) : file.error;
}

void readResolution(TIFF* tiff, Picture& picture) {
  float x = 0, y = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  // The unit defaults to inches. Centimetre values are multiplied by 2.54; for example, 118.11 per
  // cm gives 300 dpi. With no unit, the factor is 0.
  const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1.0 : 0.0;
  // A missing resolution tag leaves that axis untouched.
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x)) picture.dpiX = x * perInch;
  if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) picture.dpiY = y * perInch;
}

// Bilevel and 8-bit grey strip images are read line by line so that they keep their depth;
// everything else (colour, palettes, tiles, other depths) goes through libtiff's RGBA reader.
bool readGreyLines(TIFF* tiff, Picture& picture, uint16_t bits, uint16_t photometric) {
  // In min-is-white images 0 is white, so every level is inverted to the usual black-is-0 form.
  const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
  for (int y = 0; y < picture.height; ++y) {
    // Rows are read in order, sample plane 0, which strip images allow.
    if (TIFFReadScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0) return false;
    std::uint8_t* out = picture.row(y);
    for (int x = 0; x < picture.width; ++x) {
      // Bits are packed most significant first. For example, x = 9 tests line[1] & 0x40; a set bit
      // gives 255 before inversion.
      std::uint8_t level = bits == 1 ? ((line[x / 8] & (0x80 >> (x % 8))) ? 255 : 0) : line[x];
      out[x] = whiteIsZero ? static_cast<std::uint8_t>(255 - level) : level;
    }
  }
  return true;
}

bool readRgba(TIFF* tiff, Picture& picture) {
  std::vector<uint32_t> rgba(static_cast<std::size_t>(picture.width) * picture.height);
  // ORIENTATION_TOPLEFT makes row 0 of the raster the top of the page, matching picture.row(0).
  if (!TIFFReadRGBAImageOriented(tiff, static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height),
                                 rgba.data(), ORIENTATION_TOPLEFT, 0))
    return false;
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    // Transparent parts are shown on white, as a viewer on paper-coloured background would.
    const unsigned alpha = TIFFGetA(rgba[i]);
    auto blend = [alpha](unsigned channel) {
      // Full alpha keeps the channel and zero alpha gives white. For example, channel 0 with alpha
      // 128 gives 255 * 127 / 255 = 127.
      return static_cast<std::uint8_t>((channel * alpha + 255u * (255u - alpha)) / 255u);
    };
    picture.pixels[3 * i] = blend(TIFFGetR(rgba[i]));
    picture.pixels[3 * i + 1] = blend(TIFFGetG(rgba[i]));
    picture.pixels[3 * i + 2] = blend(TIFFGetB(rgba[i]));
  }
  return true;
}

Picture readPage(TIFF* tiff, const MemoryFile& file, int page) {
  uint32_t width = 0, height = 0;
  // These defaults hold when a tag is absent. A missing width or height stays 0 for
  // checkPictureSize to judge.
  uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  const std::string where = "page " + std::to_string(page) + ": ";
  // The sides are checked as unsigned first, so oversized values are reported as they stand before
  // the casts to int.
  if (width > static_cast<uint32_t>(kMaxPictureSide) || height > static_cast<uint32_t>(kMaxPictureSide))
    throw ImageError(where + "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is larger than the supported " + std::to_string(kMaxPictureSide) + " per side");
  checkPictureSize(static_cast<int>(width), static_cast<int>(height));

  Picture picture;
  readResolution(tiff, picture);
  const bool greyPhotometric = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
  // Tiled images, other depths and other photometric types all fall to the RGBA path.
  if (greyPhotometric && samples == 1 && (bits == 1 || bits == 8) && !TIFFIsTiled(tiff)) {
    picture.allocate(static_cast<int>(width), static_cast<int>(height), bits == 1 ? PixelKind::Bilevel : PixelKind::Grey);
    if (!readGreyLines(tiff, picture, bits, photometric))
      throw ImageError("damaged TIFF: " + where + reason(file, "pixel data cannot be read"));
    return picture;
  }
  picture.allocate(static_cast<int>(width), static_cast<int>(height), PixelKind::Colour);
  if (!readRgba(tiff, picture))
    throw ImageError("unreadable TIFF: " + where + reason(file, "pixel data cannot be read"));
  return picture;
}

}  // namespace

std::vector<Picture> decodeTiff(std::span<const std::uint8_t> bytes) {
  MemoryFile file;
  file.bytes = bytes;
  std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                           TIFFOpenOptionsFree);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepFirstError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
  std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(
      TIFFClientOpenExt("<memory>", "rm", &file, readMemory, refuseWrite, seekMemory, closeMemory, sizeOfMemory,
                        noMapping, noUnmapping, options.get()),
      TIFFClose);
  // A failed open reports libtiff's first error, or the fallback if none was recorded.
  if (!tiff) throw ImageError("damaged TIFF: " + reason(file, "header cannot be read"));

  std::vector<Picture> pages;
  // The first directory is read at open. TIFFReadDirectory returns 0 at the last page or on an
  // error.
  do {
    pages.push_back(readPage(tiff.get(), file, static_cast<int>(pages.size()) + 1));
  } while (TIFFReadDirectory(tiff.get()));
  // An error recorded without a throw, such as a failed move to the next directory, still fails
  // the decode. The message includes how many pages were read.
  if (!file.error.empty())
    throw ImageError("damaged TIFF after page " + std::to_string(pages.size()) + ": " + file.error);
  return pages;
}

}  // namespace dmread
