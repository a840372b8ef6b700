/*
 * Decodes a JPEG held in memory into one Picture with libjpeg. decodeJpeg sets up a JpegReadState
 * whose error handlers turn a fatal error into a longjmp back to readJpeg and a premature end of
 * data into a flag. readJpeg then decodes every scanline into the state's buffer, and toPicture
 * copies grey or RGB rows or converts CMYK to RGB. A fatal error or a truncated file ends in
 * ImageError with the reason.
 */
#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "image_decoders.hpp"

namespace dmread {

namespace {

// libjpeg reports errors through error_exit, which must not return; it jumps back here. The
// state it touches lives outside the function that calls setjmp (no C++ destructor is skipped).
struct JpegReadState {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  // jumpOnError fills this with libjpeg's message text before it jumps.
  char message[JMSG_LENGTH_MAX] = "";
  int components = 0;
  bool cmyk = false;
  // Set when an Adobe marker was seen, which means the CMYK values are stored inverted.
  bool adobeInverted = false;
  bool truncated = false;
  double dpiX = 0, dpiY = 0;
  // All decoded rows, one after another, with output_components bytes per pixel.
  std::vector<std::uint8_t> buffer;
};

// Formats the pending error into state->message, then jumps to the setjmp in readJpeg, which then
// returns false. It relies on client_data pointing at the state, which decodeJpeg sets up.
void jumpOnError(j_common_ptr info) {
  auto* state = reinterpret_cast<JpegReadState*>(info->client_data);
  (*info->err->format_message)(info, state->message);
  std::longjmp(state->jump, 1);
}

// Suppresses libjpeg's own printing of messages.
void ignoreMessage(j_common_ptr) {}

// libjpeg only warns when the data ends early and fills the rest with grey; a cut-off file
// must be reported, not read as a half-blank picture.
void noteTruncation(j_common_ptr info, int level) {
  // A negative level is a warning, and only the premature-end warning is recorded.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JpegReadState*>(info->client_data)->truncated = true;
}

bool readJpeg(JpegReadState& state, std::span<const std::uint8_t> bytes) {
  // setjmp returns nonzero only when jumpOnError jumps back here.
  if (setjmp(state.jump)) return false;
  jpeg_mem_src(&state.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&state.info, TRUE);
  // For a header wider or taller than kMaxPictureSide nothing is decompressed and the buffer stays
  // empty; decodeJpeg then passes the header's sizes to checkPictureSize.
  if (state.info.image_width > kMaxPictureSide || state.info.image_height > kMaxPictureSide) return true;

  switch (state.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      state.info.out_color_space = JCS_GRAYSCALE;
      break;
    // CMYK and YCCK both come out as four CMYK bytes per pixel, which toPicture converts.
    case JCS_CMYK:
    case JCS_YCCK:
      state.info.out_color_space = JCS_CMYK;
      state.cmyk = true;
      state.adobeInverted = state.info.saw_Adobe_marker;
      break;
    default:
      state.info.out_color_space = JCS_RGB;
  }
  // Density unit 1 is dots per inch and unit 2 dots per centimetre, so 118 per centimetre becomes
  // 299.72 dpi; any other unit leaves 0.
  if (state.info.density_unit == 1) {
    state.dpiX = state.info.X_density;
    state.dpiY = state.info.Y_density;
  } else if (state.info.density_unit == 2) {
    state.dpiX = state.info.X_density * 2.54;
    state.dpiY = state.info.Y_density * 2.54;
  }

  jpeg_start_decompress(&state.info);
  state.components = state.info.output_components;
  const std::size_t rowBytes = static_cast<std::size_t>(state.info.output_width) * state.components;
  state.buffer.resize(rowBytes * state.info.output_height);
  while (state.info.output_scanline < state.info.output_height) {
    // libjpeg writes one scanline into the row at output_scanline and then advances it, so the
    // loop ends after the last row.
    JSAMPROW row = state.buffer.data() + state.info.output_scanline * rowBytes;
    jpeg_read_scanlines(&state.info, &row, 1);
  }
  jpeg_finish_decompress(&state.info);
  return true;
}

Picture toPicture(const JpegReadState& state) {
  Picture picture;
  const int w = static_cast<int>(state.info.output_width), h = static_cast<int>(state.info.output_height);
  picture.dpiX = state.dpiX;
  picture.dpiY = state.dpiY;
  // One component is grey and three are RGB; both already match the picture's row layout, so they
  // are copied unchanged.
  if (state.components == 1) {
    picture.allocate(w, h, PixelKind::Grey);
    std::memcpy(picture.pixels.data(), state.buffer.data(), picture.pixels.size());
    return picture;
  }
  picture.allocate(w, h, PixelKind::Colour);
  if (!state.cmyk) {
    std::memcpy(picture.pixels.data(), state.buffer.data(), picture.pixels.size());
    return picture;
  }
  // Adobe writes CMYK JPEGs with inverted values (255 = no ink); others store ink amounts.
  for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
    const std::uint8_t* in = &state.buffer[4 * i];
    const unsigned c = state.adobeInverted ? in[0] : 255u - in[0];
    const unsigned m = state.adobeInverted ? in[1] : 255u - in[1];
    const unsigned y = state.adobeInverted ? in[2] : 255u - in[2];
    const unsigned k = state.adobeInverted ? in[3] : 255u - in[3];
    // Each channel is its inverted ink times the inverted black: no ink at all gives 255 * 255 /
    // 255 = 255, and full black gives 0.
    picture.pixels[3 * i] = static_cast<std::uint8_t>(c * k / 255);
    picture.pixels[3 * i + 1] = static_cast<std::uint8_t>(m * k / 255);
    picture.pixels[3 * i + 2] = static_cast<std::uint8_t>(y * k / 255);
  }
  return picture;
}

}  // namespace

std::vector<Picture> decodeJpeg(std::span<const std::uint8_t> bytes) {
  JpegReadState state;
  // The error manager must be in place before jpeg_create_decompress, which can already report
  // errors.
  state.info.err = jpeg_std_error(&state.errors);
  state.errors.error_exit = jumpOnError;
  state.errors.output_message = ignoreMessage;
  state.errors.emit_message = noteTruncation;
  state.info.client_data = &state;
  jpeg_create_decompress(&state.info);
  // Destroys the decompressor on every exit, including the throws below.
  struct Destroy {
    jpeg_decompress_struct* info;
    ~Destroy() { jpeg_destroy_decompress(info); }
  } destroy{&state.info};

  if (!readJpeg(state, bytes)) throw ImageError(std::string("damaged JPEG: ") + state.message);
  // Checked only after a successful read, because libjpeg treats truncation as a mere warning.
  if (state.truncated) throw ImageError("damaged JPEG: file ends before the picture does (truncated)");
  checkPictureSize(static_cast<int>(state.info.image_width), static_cast<int>(state.info.image_height));
  std::vector<Picture> pictures;
  pictures.push_back(toPicture(state));
  return pictures;
}

}  // namespace dmread
