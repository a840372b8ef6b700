/*
 * Decodes a PNG held in memory into a single Picture. decodePng owns the libpng structures and
 * hands a PngReadState to readPng. readPng makes libpng pull bytes through readFromMemory, sets
 * the transforms and fills the state's row buffer. Any libpng error goes to recordError, which
 * saves the message and jumps back to the setjmp in readPng, so decodePng can throw ImageError
 * quoting it. On success, toPicture turns the buffer into a palette, bilevel, grey or colour
 * picture.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "image_decoders.hpp"

namespace dmread {

namespace {

// Everything libpng's error path may touch lives here, outside the function that calls setjmp,
// so that a longjmp out of libpng skips no C++ destructor.
struct PngReadState {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  char message[200] = "";
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  bool composited = false;  // alpha or a transparent colour, blended onto white
  std::vector<PaletteEntry> palette;
  double dpiX = 0, dpiY = 0;
  std::size_t rowBytes = 0;
  std::vector<std::uint8_t> buffer;
  std::vector<png_bytep> rows;
};

// The subtraction cannot wrap, because position only grows after this check passes. png_error does
// not return: it reaches recordError, which jumps out.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (state->bytes.size() - state->position < length) png_error(png, "file ends before the picture does (truncated)");
  std::memcpy(out, state->bytes.data() + state->position, length);
  state->position += length;
}

// libpng requires this handler not to return. png_longjmp lands on the setjmp in readPng with
// value 1. The message is cut to 199 characters.
void recordError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped, so only errors reach the caller.
void ignoreWarning(png_structp, png_const_charp) {}

bool readPng(png_structp png, png_infop info, PngReadState& state) {
  // This is 0 on the first pass and nonzero when recordError jumps back. Fields already stored in
  // state keep their values.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &state, readFromMemory);
  // libpng rejects a header whose width or height is above kMaxPictureSide while png_read_info
  // runs.
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  png_get_IHDR(png, info, &state.width, &state.height, &state.bitDepth, &state.colourType, nullptr, nullptr,
               nullptr);

  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  // pHYs gives pixels per metre; 0.0254 m an inch converts it. For example, 11811 * 0.0254 =
  // 299.9994 dpi. An unknown unit leaves both at 0.
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
    state.dpiX = resX * 0.0254;
    state.dpiY = resY * 0.0254;
  }

  if (state.bitDepth == 16) png_set_strip_16(png);
  // Transparency is either an alpha channel or a tRNS chunk. Either one forces the blended path.
  const bool transparent =
      (state.colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (transparent) {
    state.composited = true;
    // Palettes, low-depth grey and tRNS are expanded, so that png_set_background can blend every
    // pixel onto white and drop the alpha.
    png_set_expand(png);
    png_color_16 white{};
    white.red = white.green = white.blue = white.gray = 255;
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
  } else if (state.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    for (int i = 0; i < count; ++i) state.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    // Packing widens 1-, 2- and 4-bit indices to one byte a pixel, so toPicture can read in[x]
    // directly.
    png_set_packing(png);
  } else if (state.colourType == PNG_COLOR_TYPE_GRAY && state.bitDepth < 8) {
    // The grey levels are scaled up to 0..255, one byte a pixel.
    png_set_expand_gray_1_2_4_to_8(png);
  }
  // png_read_image then runs all Adam7 passes, so the buffer receives whole deinterlaced rows.
  png_set_interlace_handling(png);
  // This must come before png_get_rowbytes, so the row size reflects the transforms above.
  png_read_update_info(png, info);

  state.rowBytes = png_get_rowbytes(png, info);
  state.buffer.resize(state.rowBytes * state.height);
  state.rows.resize(state.height);
  for (png_uint_32 y = 0; y < state.height; ++y) state.rows[y] = state.buffer.data() + y * state.rowBytes;
  png_read_image(png, state.rows.data());
  // This also reads the chunks after the image data. A file cut before its end still fails through
  // readFromMemory.
  png_read_end(png, nullptr);
  return true;
}

Picture toPicture(const PngReadState& state) {
  Picture picture;
  const int w = static_cast<int>(state.width), h = static_cast<int>(state.height);
  picture.dpiX = state.dpiX;
  picture.dpiY = state.dpiY;
  // The colour bit of the original IHDR type is set for palette, RGB and RGB+alpha images.
  const bool colour = (state.colourType & PNG_COLOR_MASK_COLOR) != 0;
  // Palette indices survive only without transparency. Composited palettes arrive as expanded RGB
  // and take the colour path below.
  if (state.colourType == PNG_COLOR_TYPE_PALETTE && !state.composited) {
    picture.allocate(w, h, paletteKind(state.palette));
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* in = state.buffer.data() + y * state.rowBytes;
      for (int x = 0; x < w; ++x) putPaletteEntry(picture, picture.row(y), x, state.palette, in[x]);
    }
    return picture;
  }
  // Only an original 1-bit grey image without transparency becomes Bilevel. For example, a 1-bit
  // grey image with tRNS was composited and becomes Grey.
  const PixelKind kind = colour ? PixelKind::Colour
                         : (state.bitDepth == 1 && !state.composited) ? PixelKind::Bilevel
                                                                      : PixelKind::Grey;
  picture.allocate(w, h, kind);
  // Only width × bytesPerPixel bytes are copied per row, out of libpng's rowBytes.
  const std::size_t used = static_cast<std::size_t>(w) * picture.bytesPerPixel();
  for (int y = 0; y < h; ++y) std::memcpy(picture.row(y), state.buffer.data() + y * state.rowBytes, used);
  return picture;
}

}  // namespace

std::vector<Picture> decodePng(std::span<const std::uint8_t> bytes) {
  PngReadState state;
  state.bytes = bytes;
  struct Decoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // This runs on every exit, including throws. info is passed only once it has been created.
    ~Decoder() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
  } decoder;
  // state doubles as the error pointer, so recordError can find the message buffer.
  decoder.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, recordError, ignoreWarning);
  if (decoder.png != nullptr) decoder.info = png_create_info_struct(decoder.png);
  // A null info covers both a failed read struct and a failed info struct.
  if (decoder.info == nullptr) throw ImageError("out of memory starting the PNG decoder");
  const bool ok = readPng(decoder.png, decoder.info, state);
  if (!ok) throw ImageError(std::string("damaged PNG: ") + state.message);
  // The decoder already refused sides above the limit; this also rejects zero-sized pictures.
  checkPictureSize(static_cast<int>(state.width), static_cast<int>(state.height));
  std::vector<Picture> pictures;
  pictures.push_back(toPicture(state));
  return pictures;
}

}  // namespace dmread
