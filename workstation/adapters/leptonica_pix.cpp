/*
 * Converts between Leptonica pictures and bilevel pages, with a deleter that frees a PixPtr's
 * picture through pixDestroy. Pictures coming in lose their colour map. 1-bit ones are then copied
 * byte by byte, and deeper ones are reduced to 8-bit grey and binarised. Pages going out become
 * 8-bit grey.
 */
#include "leptonica_pix.h"

#include <leptonica/allheaders.h>

#include <cstring>
#include <stdexcept>

namespace wexa::adapters {

void PixDeleter::operator()(Pix* pix) const { pixDestroy(&pix); }

void QuietLeptonica() { setMsgSeverity(L_SEVERITY_NONE); }

namespace {

BilevelPage PageFromOneBit(Pix* pix) {
  const int w = pixGetWidth(pix), h = pixGetHeight(pix);
  BilevelPage page(w, h, pixGetXRes(pix));
  const l_uint32* data = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  const int stride = page.stride();
  // Leptonica keeps pixel 0 in a word's most significant bit, whatever the byte order.
  const auto lastMask = static_cast<std::uint8_t>(w % 8 == 0 ? 0xFF : 0xFF << (8 - w % 8));
  for (int y = 0; y < h; ++y) {
    const l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
    auto* out = page.bits.data() + static_cast<std::size_t>(y) * stride;
    // Byte i of the row is byte i % 4 of word i / 4, counted from the most significant end. For
    // example, i = 5 takes word 1 shifted right by 16.
    for (int i = 0; i < stride; ++i) out[i] = static_cast<std::uint8_t>(line[i / 4] >> (24 - 8 * (i % 4)));
    out[stride - 1] &= lastMask;
  }
  return page;
}

}  // namespace

BilevelPage PageFromPix(Pix* pix) {
  PixPtr plain(pixRemoveColormap(pix, REMOVE_CMAP_BASED_ON_SRC));
  if (!plain) throw std::runtime_error("Image has an unusable colour map");
  // A 1-bit picture is copied without thresholding, so its pixels stay exactly as the file gave
  // them.
  if (pixGetDepth(plain.get()) == 1) return PageFromOneBit(plain.get());

  PixPtr grey(pixConvertTo8(plain.get(), 0));
  if (!grey) throw std::runtime_error("Image depth not supported");
  GreyImage image{pixGetWidth(grey.get()), pixGetHeight(grey.get()), pixGetXRes(pix), {}};
  image.samples.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const l_uint32* line = pixGetData(grey.get()) + static_cast<std::size_t>(y) * pixGetWpl(grey.get());
    for (int x = 0; x < image.width; ++x)
      image.samples[static_cast<std::size_t>(y) * image.width + x] =
          static_cast<std::uint8_t>(GET_DATA_BYTE(line, x));
  }
  return Binarise(image);
}

PixPtr GreyPixFromPage(const BilevelPage& page) {
  PixPtr pix(pixCreate(page.width, page.height, 8));
  if (!pix) throw std::runtime_error("Out of memory for an image of " + std::to_string(page.width) + "x" +
                                     std::to_string(page.height));
  pixSetResolution(pix.get(), page.dpi, page.dpi);
  l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  for (int y = 0; y < page.height; ++y) {
    l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
    // Each black pixel becomes 0 and each white one 255.
    for (int x = 0; x < page.width; ++x) SET_DATA_BYTE(line, x, page.IsBlack(x, y) ? 0 : 255);
  }
  return pix;
}

}  // namespace wexa::adapters
