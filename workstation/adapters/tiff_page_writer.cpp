/*
 * Writes a bilevel page as a one-page TIFF with libtiff. WriteTiffPage rejects empty pages and
 * passes WriteTo to WriteFileAtomically, which supplies the path WriteTo writes;
 * TiffCompressionFromCode checks an integer code against the supported compressions.
 */
#include "tiff_page_writer.h"

#include <tiffio.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "atomic_file.h"

namespace wexa::adapters {

TiffCompression TiffCompressionFromCode(int code) {
  // Any value that is no enumerator matches no case and falls to the throw: code 5 throws, code
  // 32773 returns PackBits.
  switch (static_cast<TiffCompression>(code)) {
    case TiffCompression::None:
    case TiffCompression::CcittRle:
    case TiffCompression::CcittGroup3:
    case TiffCompression::CcittGroup4:
    case TiffCompression::PackBits:
      return static_cast<TiffCompression>(code);
  }
  throw std::invalid_argument("Unsupported TIFF compression code " + std::to_string(code));
}

namespace {

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void WriteTo(const BilevelPage& page, const std::filesystem::path& file, TiffCompression compression) {
  const std::string name = file.string();
  // The unique_ptr closes the file on every throw below as well.
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(name.c_str(), "w"));
  if (!tiff) throw std::runtime_error("Cannot create TIFF file: " + name);
  TIFF* t = tiff.get();
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  // Min-is-white: a set bit is black, as in the page's bits.
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<int>(compression));
  // All rows in strip 0, so the page's bit buffer is written in one piece.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(page.height));
  if (page.dpi > 0) {
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(page.dpi));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(page.dpi));
  }
  TIFFSetField(t, TIFFTAG_SOFTWARE, "WexaImage");
  // One strip for the whole page: the coder sees the page in one call, which keeps Group 4
  // at its best ratio and the write at a few milliseconds.
  const tmsize_t size = static_cast<tmsize_t>(page.bits.size());
  // The whole bit buffer is written as strip 0; anything short of its full size counts as a
  // failure.
  if (TIFFWriteEncodedStrip(t, 0, const_cast<std::uint8_t*>(page.bits.data()), size) != size)
    throw std::runtime_error("Cannot write TIFF file: " + name);
  if (!TIFFWriteDirectory(t)) throw std::runtime_error("Cannot write TIFF file: " + name);
  // Closing here flushes the file before WriteFileAtomically goes on with it.
  tiff.reset();
}

}  // namespace

void WriteTiffPage(const BilevelPage& page, const std::filesystem::path& file, TiffCompression compression) {
  // Checked before any file is created, so an empty page leaves an existing file untouched.
  if (page.empty()) throw std::invalid_argument("Cannot save an empty image: " + file.string());
  WriteFileAtomically(file, [&](const std::filesystem::path& part) { WriteTo(page, part, compression); });
}

}  // namespace wexa::adapters
