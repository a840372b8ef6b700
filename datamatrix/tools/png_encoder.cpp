/*
 * Writes a Picture to a PNG file through libpng. WritePng fills a PngWriteState. For palette
 * output, CollectPalette first maps each pixel to an index, before any file is opened. EncodePng
 * then writes the header, optional PLTE and pHYs, and the rows. The null error handlers leave
 * libpng its default handler, which jumps back to the setjmp in EncodePng. EncodePng then returns
 * false and WritePng throws.
 */
#include "png_encoder.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace dmread {

namespace {

struct PngWriteState {
  const Picture* picture = nullptr;
  std::FILE* file = nullptr;
  bool asPalette = false;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> indices;  // palette form: one index a pixel, top-down
  std::vector<std::uint8_t> line;
};

// Rounds to the nearest whole unit. For example, 300 dpi gives 300 / 0.0254 + 0.5 = 11811.5,
// truncated to 11811.
png_uint_32 PixelsPerMetre(double dpi) { return static_cast<png_uint_32>(dpi / 0.0254 + 0.5); }

// Indices follow first appearance in top-down, left-to-right order. Grey pixels become entries
// with equal red, green and blue. The 257th distinct colour throws.
void CollectPalette(PngWriteState& state) {
  const Picture& picture = *state.picture;
  std::map<std::array<std::uint8_t, 3>, std::uint8_t> indexOf;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.row(y) + x * picture.bytesPerPixel();
      const std::array<std::uint8_t, 3> colour = picture.kind == PixelKind::Colour
                                                     ? std::array<std::uint8_t, 3>{p[0], p[1], p[2]}
                                                     : std::array<std::uint8_t, 3>{p[0], p[0], p[0]};
      // emplace inserts only a new colour, proposing the next free index. A repeat returns the
      // existing entry.
      auto [it, added] = indexOf.emplace(colour, static_cast<std::uint8_t>(state.palette.size()));
      if (added) {
        if (state.palette.size() == 256) throw std::runtime_error("more than 256 colours for a PNG palette");
        state.palette.push_back({colour[0], colour[1], colour[2]});
      }
      state.indices.push_back(it->second);
    }
}

// No C++ object lives in this frame, so libpng's longjmp on an error skips no destructor.
bool EncodePng(png_structp png, png_infop info, PngWriteState& state) {
  if (setjmp(png_jmpbuf(png))) return false;
  const Picture& picture = *state.picture;
  png_init_io(png, state.file);
  // Depth 1 is used only for Bilevel pictures written without a palette.
  const int bitDepth = !state.asPalette && picture.kind == PixelKind::Bilevel ? 1 : 8;
  const int colourType = state.asPalette                         ? PNG_COLOR_TYPE_PALETTE
                         : picture.kind == PixelKind::Colour ? PNG_COLOR_TYPE_RGB
                                                              : PNG_COLOR_TYPE_GRAY;
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), bitDepth,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (state.asPalette) png_set_PLTE(png, info, state.palette.data(), static_cast<int>(state.palette.size()));
  // pHYs is written only when both resolutions are positive.
  if (picture.dpiX > 0 && picture.dpiY > 0)
    png_set_pHYs(png, info, PixelsPerMetre(picture.dpiX), PixelsPerMetre(picture.dpiY), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    if (state.asPalette) {
      // Indices are stored one row of width bytes after another.
      png_write_row(png, state.indices.data() + static_cast<std::size_t>(y) * picture.width);
    } else if (bitDepth == 1) {
      // The line is cleared each row because the loop only sets bits. Pixels pack eight to a byte,
      // most significant bit first. For example, x = 10 sets 0x20 in line[1].
      std::fill(state.line.begin(), state.line.end(), 0);
      for (int x = 0; x < picture.width; ++x)
        if (picture.row(y)[x] >= 128) state.line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));  // 1 is white
      png_write_row(png, state.line.data());
    } else {
      // Grey and Colour rows are written straight from the picture's row memory.
      png_write_row(png, picture.row(y));
    }
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void WritePng(const std::filesystem::path& path, const Picture& picture, bool asPalette) {
  PngWriteState state;
  state.picture = &picture;
  state.asPalette = asPalette;
  // width / 8 + 1 bytes cover every packed row. For example, a width of 10 needs 2 bytes.
  state.line.resize(static_cast<std::size_t>(picture.width) / 8 + 1);
  if (asPalette) CollectPalette(state);

  // The unique_ptr closes the file on every exit, including the throws below.
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path.string());
  state.file = file.get();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // EncodePng runs only when both libpng structures exist.
  const bool written = info != nullptr && EncodePng(png, info, state);
  // The structures are freed before any throw. The file is then closed by its unique_ptr.
  png_destroy_write_struct(&png, &info);
  // fflush surfaces write errors that stdio buffered after libpng finished.
  if (!written || std::fflush(file.get()) != 0) throw std::runtime_error("cannot write PNG " + path.string());
}

}  // namespace dmread
