/*
 * Decodes the six Netpbm forms, P1 to P6, from memory into one Picture. decodePnm checks the
 * magic, then uses a PnmReader whose position only moves forward. The reader reads width, height
 * and, except for bitmaps, the maximum value, checks them, then reads the pixels. Pixels come in
 * one of four layouts: raw packed bits, plain '0'/'1' bits, raw 1- or 2-byte samples, or plain
 * decimal samples. Grey and colour samples are scaled to 0..255.
 */
#include <cctype>

#include "image_decoders.hpp"

namespace dmread {

namespace {

// Reads the header fields and the plain-text samples of P1..P6 files.
class PnmReader {
 public:
  explicit PnmReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // A decimal number after white space and '#' comments.
  unsigned long number(const char* what) {
    skipSpaceAndComments();
    if (position_ >= bytes_.size()) throw ImageError(std::string("damaged PNM: file ends before its ") + what + " (truncated)");
    if (!std::isdigit(bytes_[position_])) throw ImageError(std::string("damaged PNM: ") + what + " is not a number");
    unsigned long value = 0;
    while (position_ < bytes_.size() && std::isdigit(bytes_[position_])) {
      value = value * 10 + (bytes_[position_++] - '0');
      // Values above 4294967295 are rejected as soon as a digit takes them there.
      if (value > 0xFFFFFFFFul) throw ImageError(std::string("damaged PNM: ") + what + " is too large");
    }
    return value;
  }

  // P1 writes its bits as '0' and '1' that need no separating space.
  unsigned plainBit() {
    // Skipping space first lets "0 1" and "01" both read as two pixels.
    skipSpaceAndComments();
    if (position_ >= bytes_.size()) throw ImageError("damaged PNM: file ends before the pixels do (truncated)");
    const std::uint8_t c = bytes_[position_++];
    if (c != '0' && c != '1') throw ImageError("damaged PNM: pixel is neither 0 nor 1");
    return c - '0';
  }

  // Raw pixel data starts after exactly one white-space byte following the header.
  std::span<const std::uint8_t> rawData(std::size_t length) {
    // The single separator byte is skipped without checking what it is.
    ++position_;
    // position is compared first so that the subtraction cannot wrap.
    if (position_ > bytes_.size() || bytes_.size() - position_ < length)
      throw ImageError("damaged PNM: file ends before the pixels do (truncated)");
    return bytes_.subspan(position_, length);
  }

 private:
  void skipSpaceAndComments() {
    while (position_ < bytes_.size()) {
      // A comment runs to the newline, which the next pass then skips as white space.
      if (bytes_[position_] == '#') {
        while (position_ < bytes_.size() && bytes_[position_] != '\n') ++position_;
      } else if (std::isspace(bytes_[position_])) {
        ++position_;
      } else {
        break;
      }
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 2;  // past the "Pn" magic
};

}  // namespace

std::vector<Picture> decodePnm(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6')
    throw ImageError("not a PNM file: it does not start with P1 to P6");
  const char type = static_cast<char>(bytes[1]);
  // P1 and P4 are bitmaps, P3 and P6 colour, and P4 to P6 are the raw binary forms.
  const bool bitmap = type == '1' || type == '4';
  const bool colour = type == '3' || type == '6';
  const bool raw = type >= '4';
  PnmReader reader(bytes);
  const unsigned long width = reader.number("width");
  const unsigned long height = reader.number("height");
  // Bitmaps have no maximum-value field, so 1 stands in and scale is never used for them.
  const unsigned long maxval = bitmap ? 1 : reader.number("maximum value");
  // The size is checked before the maximum value and before any allocation.
  checkPictureSize(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height));
  if (maxval == 0 || maxval > 65535) throw ImageError("damaged PNM: maximum value " + std::to_string(maxval) + " is out of range");

  Picture picture;
  picture.allocate(static_cast<int>(width), static_cast<int>(height),
                   bitmap ? PixelKind::Bilevel : colour ? PixelKind::Colour : PixelKind::Grey);
  const std::size_t samplesPerRow = width * (colour ? 3 : 1);
  // Samples above maxval are clamped before scaling. For example, with maxval 1023, sample 512
  // gives 512 * 255 / 1023 = 127.
  auto scale = [maxval](unsigned long v) { return static_cast<std::uint8_t>(std::min(v, maxval) * 255 / maxval); };

  if (bitmap && raw) {
    // Each raw bitmap row is padded to whole bytes. For example, a width of 10 takes 2 bytes.
    const std::size_t rowBytes = (width + 7) / 8;
    std::span<const std::uint8_t> data = reader.rawData(rowBytes * height);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        picture.row(y)[x] = (data[y * rowBytes + x / 8] & (0x80 >> (x % 8))) ? 0 : 255;  // 1 is black
  } else if (bitmap) {
    for (std::uint8_t& pixel : picture.pixels) pixel = reader.plainBit() ? 0 : 255;
  } else if (raw) {
    // Samples above 255 take two bytes, most significant first. For example, 0x01 0x00 reads as
    // 256.
    const std::size_t sampleBytes = maxval > 255 ? 2 : 1;
    std::span<const std::uint8_t> data = reader.rawData(samplesPerRow * height * sampleBytes);
    // pixels holds one entry a sample, so colour pictures read three samples a pixel here.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
      picture.pixels[i] = scale(sampleBytes == 2 ? (data[2 * i] << 8 | data[2 * i + 1]) : data[i]);
  } else {
    for (std::uint8_t& sample : picture.pixels) sample = scale(reader.number("pixel value"));
  }
  std::vector<Picture> pictures;
  pictures.push_back(std::move(picture));
  return pictures;
}

}  // namespace dmread
