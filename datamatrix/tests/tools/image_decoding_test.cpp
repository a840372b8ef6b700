// dmread's picture reading and the DIB packing it feeds the reader with, checked on files written
// by the image libraries themselves (libpng, libjpeg, libtiff) and by Python's imaging module.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "packed_dib.h"
#include "picture_reader.h"
#include "tool_test_support.h"

namespace dmread::test {
namespace {

// Small pictures with odd widths, so that bit packing and row padding matter.
Picture SamplePicture(PixelKind kind) {
  // A 37 by 11 picture makes each packed row need padding at every depth: 37 one-bit pixels fill 5
  // bytes and pad to 8, 37 grey bytes pad to 40, and 111 colour bytes pad to 112, as the packed
  // DIB test expects.
  Picture picture;
  picture.Allocate(37, 11, kind);
  // The two resolutions differ, so a decoder that swaps the horizontal and vertical values fails
  // the resolution checks.
  picture.dpiX = 300;
  picture.dpiY = 200;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t* p = picture.row(y) + x * picture.bytesPerPixel();
      if (kind == PixelKind::Bilevel) {
        // A pixel is dark when x * (y + 1) is a multiple of 3. Column 0 is dark in every row, and
        // pixel (1, 2) is dark because 1 * 3 = 3. The Python writer's dark() draws the same
        // pattern.
        p[0] = (x * y + x) % 3 == 0 ? 0 : 255;
      } else if (kind == PixelKind::Grey) {
        // The largest value is 36 * 6 + 10 * 3 = 246, so the cast never wraps. This matches the
        // Python grey() with its & 255.
        p[0] = static_cast<std::uint8_t>(x * 6 + y * 3);
      } else {
        // Red reaches at most 36 * 6 = 216. Blue is fixed at 128.
        p[0] = static_cast<std::uint8_t>(x * 6);
        // Green takes only 0, 20, 40 or 60. With 37 distinct reds, the picture has 37 * 4 = 148
        // colours, which fits a 256-entry palette.
        p[1] = static_cast<std::uint8_t>(y % 4 * 20);  // few enough colours for a palette
        p[2] = 128;
      }
    }
  return picture;
}

// Reads the whole file and hands its bytes to DecodeImage, which must find the format from the
// content alone. The result holds one picture per page.
std::vector<Picture> DecodeFile(const std::filesystem::path& path) {
  const std::string bytes = ReadBytes(path);
  return DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// One row of the format table. `written` is the kind drawn and saved, `expected` is the kind the
// decoder must report, and `write` saves a picture at a path in the case's format and layout.
struct FormatCase {
  const char* name;
  PixelKind written;
  PixelKind expected;
  std::function<void(const std::filesystem::path&, const Picture&)> write;
  int tolerance;       // largest difference of a sample; 0 for lossless formats
  bool keepsDpi;       // PNM has no resolution field
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class DecodeFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(DecodeFormat, GivesTheWrittenPixelsKindAndResolution) {
  const FormatCase& c = GetParam();
  TempFolder folder;
  const Picture original = SamplePicture(c.written);
  // The file has no extension, so the decoder cannot pick the format from the name.
  c.write(folder / "picture", original);

  const std::vector<Picture> pictures = DecodeFile(folder / "picture");
  ASSERT_EQ(pictures.size(), 1u);
  const Picture& decoded = pictures[0];
  EXPECT_EQ(decoded.kind, c.expected);
  ASSERT_EQ(decoded.width, original.width);
  ASSERT_EQ(decoded.height, original.height);
  // Without a resolution field only dpiX is checked, and it must be exactly 0.
  if (c.keepsDpi) {
    EXPECT_NEAR(decoded.dpiX, 300, 0.5);
    EXPECT_NEAR(decoded.dpiY, 200, 0.5);
  } else {
    EXPECT_EQ(decoded.dpiX, 0);
  }
  // Compare as colour when the decoded kind differs (a grey palette decoded as colour, say).
  int worst = 0;
  // Each pixel is compared three times. A one-byte pixel uses offset 0 every time, so its single
  // value is compared against each of a colour pixel's channels.
  for (int y = 0; y < original.height; ++y)
    for (int x = 0; x < original.width; ++x)
      for (int s = 0; s < 3; ++s) {
        const int a = original.row(y)[x * original.bytesPerPixel() + (original.bytesPerPixel() == 3 ? s : 0)];
        const int b = decoded.row(y)[x * decoded.bytesPerPixel() + (decoded.bytesPerPixel() == 3 ? s : 0)];
        worst = std::max(worst, std::abs(a - b));
      }
  // The check uses the largest difference over every sample, not an average, so a single bad pixel
  // fails a lossless case.
  EXPECT_LE(worst, c.tolerance);
}

// These adapters give each writer the common (path, picture) signature that FormatCase::write
// holds, capturing the layout choice.
auto PngWriter(bool palette) {
  return [palette](const std::filesystem::path& p, const Picture& pic) { WritePng(p, pic, palette); };
}
auto BmpWriter(BmpLayout layout) {
  return [layout](const std::filesystem::path& p, const Picture& pic) { WriteBmp(p, pic, layout); };
}
auto PnmWriter(bool plain) {
  return [plain](const std::filesystem::path& p, const Picture& pic) { WritePnm(p, pic, plain); };
}
void WriteJpegFile(const std::filesystem::path& p, const Picture& pic) { WriteJpeg(p, pic); }
// WriteTiff takes a list of pages, so the single picture is wrapped as a one-page list.
void WriteTiffFile(const std::filesystem::path& p, const Picture& pic) { WriteTiff(p, {pic}); }

using K = PixelKind;
// Only the JPEG cases allow a difference, 8 for grey and 24 for colour, because JPEG is lossy. PNM
// cases expect no resolution.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeFormat,
    testing::Values(FormatCase{"png 1-bit", K::Bilevel, K::Bilevel, PngWriter(false), 0, true},
                    FormatCase{"png grey", K::Grey, K::Grey, PngWriter(false), 0, true},
                    FormatCase{"png colour", K::Colour, K::Colour, PngWriter(false), 0, true},
                    FormatCase{"png black-white palette", K::Bilevel, K::Bilevel, PngWriter(true), 0, true},
                    FormatCase{"png grey palette", K::Grey, K::Grey, PngWriter(true), 0, true},
                    FormatCase{"png colour palette", K::Colour, K::Colour, PngWriter(true), 0, true},
                    FormatCase{"jpeg grey", K::Grey, K::Grey, WriteJpegFile, 8, true},
                    FormatCase{"jpeg colour", K::Colour, K::Colour, WriteJpegFile, 24, true},
                    FormatCase{"tiff fax", K::Bilevel, K::Bilevel, WriteTiffFile, 0, true},
                    FormatCase{"tiff grey", K::Grey, K::Grey, WriteTiffFile, 0, true},
                    FormatCase{"tiff colour", K::Colour, K::Colour, WriteTiffFile, 0, true},
                    FormatCase{"bmp 1-bit entry 0 white", K::Bilevel, K::Bilevel, BmpWriter(BmpLayout::Bits1Entry0White), 0, true},
                    FormatCase{"bmp 1-bit entry 0 black", K::Bilevel, K::Bilevel, BmpWriter(BmpLayout::Bits1Entry0Black), 0, true},
                    FormatCase{"bmp 8-bit", K::Grey, K::Grey, BmpWriter(BmpLayout::Bits8), 0, true},
                    FormatCase{"bmp 24-bit", K::Colour, K::Colour, BmpWriter(BmpLayout::Bits24), 0, true},
                    FormatCase{"bmp 24-bit top-down", K::Colour, K::Colour, BmpWriter(BmpLayout::Bits24TopDown), 0, true},
                    FormatCase{"pbm plain", K::Bilevel, K::Bilevel, PnmWriter(true), 0, false},
                    FormatCase{"pbm raw", K::Bilevel, K::Bilevel, PnmWriter(false), 0, false},
                    FormatCase{"pgm plain", K::Grey, K::Grey, PnmWriter(true), 0, false},
                    FormatCase{"pgm raw", K::Grey, K::Grey, PnmWriter(false), 0, false},
                    FormatCase{"ppm plain", K::Colour, K::Colour, PnmWriter(true), 0, false},
                    FormatCase{"ppm raw", K::Colour, K::Colour, PnmWriter(false), 0, false}),
    [](const testing::TestParamInfo<FormatCase>& info) {
      // gtest test names may hold only letters, digits and underscores, so "png 1-bit" becomes
      // "png_1_bit".
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Three pages of different kinds check that each page keeps its own kind and that pages come back
// in file order.
TEST(DecodeTiff, ReadsEveryPageInOrder) {
  TempFolder folder;
  const std::vector<Picture> pages{SamplePicture(K::Bilevel), SamplePicture(K::Grey), SamplePicture(K::Colour)};
  WriteTiff(folder / "pages.tif", pages);
  const std::vector<Picture> decoded = DecodeFile(folder / "pages.tif");
  ASSERT_EQ(decoded.size(), 3u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(decoded[i].kind, pages[i].kind) << "page " << i + 1;
    // Pixel buffers are compared whole, so the TIFF round trip must be exact for every kind.
    EXPECT_EQ(decoded[i].pixels, pages[i].pixels) << "page " << i + 1;
  }
}

// The page limit holds exactly: the last allowed page is read, one more refuses the file before
// any page is decoded.
TEST(DecodeTiff, ReadsUpToThePageLimitAndRefusesMore) {
  TempFolder folder;
  Picture small;
  small.Allocate(8, 8, K::Bilevel);
  // Every page is a tiny 8 by 8 bilevel picture, which keeps the file small at the limit.
  std::vector<Picture> pages(kMaxTiffPages, small);
  WriteTiff(folder / "limit.tif", pages);
  EXPECT_EQ(DecodeFile(folder / "limit.tif").size(), static_cast<std::size_t>(kMaxTiffPages));
  pages.push_back(small);
  WriteTiff(folder / "over.tif", pages);
  // A try block is used instead of EXPECT_THROW so the refusal message can be checked as well as
  // the exception type.
  try {
    DecodeFile(folder / "over.tif");
    ADD_FAILURE() << "a TIFF of " << pages.size() << " pages was read";
  } catch (const ImageError& e) {
    EXPECT_STREQ(e.what(), "unsupported TIFF: more than 1000 pages");
  }
}

// Files of the kinds the C++ writers above do not make, written by Python's imaging module: the
// sample picture's pattern (as SamplePicture draws it) in each format and layout. Page 2 of the
// TIFF has its bits inverted; pixels with x % 5 == 0 are fully transparent in the alpha kinds.
constexpr const char* kPythonWriter = R"(
import sys
from PIL import Image
path, kind = sys.argv[1], sys.argv[2]
W, H = 37, 11
def colour(x, y): return (x * 6, y % 4 * 20, 128)
def grey(x, y): return (x * 6 + y * 3) & 255
def dark(x, y): return (x * y + x) % 3 == 0
def make(mode, value):
    image = Image.new(mode, (W, H))
    image.putdata([value(x, y) for y in range(H) for x in range(W)])
    return image
def palette(image):
    colours = sorted(set(image.getdata()))
    out = Image.new('P', image.size)
    out.putpalette([c for rgb in colours for c in rgb])
    out.putdata([colours.index(p) for p in image.getdata()])
    return out
hole = lambda x: x % 5 == 0
dpi = (300, 200)
if kind == 'gif colour': palette(make('RGB', colour)).save(path, 'GIF')
elif kind == 'gif grey': make('L', grey).save(path, 'GIF')
elif kind == 'webp colour': make('RGB', colour).save(path, 'WEBP', lossless=True)
elif kind == 'png colour palette': palette(make('RGB', colour)).save(path, 'PNG', dpi=dpi)
elif kind == 'png 16-bit grey': make('I;16', lambda x, y: grey(x, y) * 257).save(path, 'PNG', dpi=dpi)
elif kind == 'png 16-bit colour':
    import struct, zlib
    rows = b''.join(b'\0' + b''.join(struct.pack('>HHH', *(c * 257 for c in colour(x, y))) for x in range(W)) for y in range(H))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 16, 2, 0, 0, 0)) +
        chunk(b'pHYs', struct.pack('>IIB', 11811, 7874, 1)) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
elif kind == 'png grey+alpha': make('LA', lambda x, y: (grey(x, y), 0 if hole(x) else 255)).save(path, 'PNG', dpi=dpi)
elif kind == 'png colour+alpha': make('RGBA', lambda x, y: colour(x, y) + (0 if hole(x) else 255,)).save(path, 'PNG', dpi=dpi)
elif kind == 'bmp 32-bit': make('RGBA', lambda x, y: colour(x, y) + (255,)).save(path, 'BMP', dpi=dpi)
elif kind == 'jpeg cmyk': make('RGB', colour).convert('CMYK').save(path, 'JPEG', quality=95, dpi=dpi)
elif kind == 'tiff 1-bit two pages':
    first = make('1', lambda x, y: 0 if dark(x, y) else 1)
    second = make('1', lambda x, y: 1 if dark(x, y) else 0)
    first.save(path, 'TIFF', compression='group4', dpi=dpi, save_all=True, append_images=[second])
else: sys.exit('unknown kind ' + kind)
)";

// Writes `kind` (see kPythonWriter) to the path, failing the calling test when Python cannot.
bool WriteWithPython(const std::filesystem::path& path, const std::string& kind) {
  // The script is passed with -c, followed by the target path and the kind, which the script reads
  // as sys.argv[1] and sys.argv[2].
  const ProgramRun run = RunProgram("/usr/bin/python3", {"-c", kPythonWriter, path.string(), kind});
  // EXPECT_EQ records the failure and Python's error output without stopping the test. The
  // returned flag lets the caller stop.
  EXPECT_EQ(run.exitCode, 0) << kind << ": " << run.err;
  return run.exitCode == 0;
}

// One Python-written file to decode. `pages` is the number of pictures DecodeImage must return,
// and `tolerance` is the largest allowed sample difference.
struct PythonCase {
  const char* kind;
  PixelKind expected;
  int pages;
  int tolerance;
  bool keepsDpi;  // GIF and WebP have no resolution field
  bool holes;     // transparent columns, which read as white
};

void PrintTo(const PythonCase& c, std::ostream* out) { *out << c.kind; }

class DecodePythonFile : public testing::TestWithParam<PythonCase> {};

TEST_P(DecodePythonFile, GivesThePatternKindPagesAndResolution) {
  const PythonCase& c = GetParam();
  TempFolder folder;
  // If Python could not write the file, the failure is already recorded, and decoding is skipped.
  if (!WriteWithPython(folder / "picture", c.kind)) return;
  const std::vector<Picture> pictures = DecodeFile(folder / "picture");
  ASSERT_EQ(static_cast<int>(pictures.size()), c.pages);
  const bool bilevel = c.expected == PixelKind::Bilevel;
  for (int page = 0; page < c.pages; ++page) {
    const Picture& decoded = pictures[page];
    // The expected pixels come from SamplePicture of the expected kind, because the Python script
    // draws the same pattern with the same formulas.
    Picture expected = SamplePicture(c.expected == PixelKind::Colour ? K::Colour : bilevel ? K::Bilevel : K::Grey);
    // The second page of the two-page TIFF has its dark test inverted, so every expected sample is
    // flipped from v to 255 - v.
    if (page == 1)
      for (std::uint8_t& sample : expected.pixels) sample = static_cast<std::uint8_t>(255 - sample);
    // Transparent columns 0, 5, 10 and so on decode as white, so every byte of those pixels is set
    // to 255.
    if (c.holes)
      for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; x += 5)
          std::memset(expected.row(y) + x * expected.bytesPerPixel(), 255, expected.bytesPerPixel());
    EXPECT_EQ(decoded.kind, c.expected) << "page " << page + 1;
    ASSERT_EQ(decoded.width, expected.width);
    ASSERT_EQ(decoded.height, expected.height);
    // Samples are compared byte for byte, with no cross-kind mapping, so the decoded buffer must
    // have exactly the expected kind's layout and size.
    ASSERT_EQ(decoded.pixels.size(), expected.pixels.size()) << "page " << page + 1;
    int worst = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
      worst = std::max(worst, std::abs(int{decoded.pixels[i]} - int{expected.pixels[i]}));
    EXPECT_LE(worst, c.tolerance) << "page " << page + 1;
    // Unlike the format table test, both axes are checked against 0 when the format has no
    // resolution field.
    EXPECT_NEAR(decoded.dpiX, c.keepsDpi ? 300 : 0, 0.5);
    EXPECT_NEAR(decoded.dpiY, c.keepsDpi ? 200 : 0, 0.5);
  }
}

// Only the CMYK JPEG is lossy, with 24 allowed. The TIFF is the only case with two pages.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodePythonFile,
    testing::Values(PythonCase{"gif colour", K::Colour, 1, 0, false, false},
                    PythonCase{"gif grey", K::Grey, 1, 0, false, false},
                    PythonCase{"webp colour", K::Colour, 1, 0, false, false},
                    PythonCase{"png colour palette", K::Colour, 1, 0, true, false},
                    PythonCase{"png 16-bit grey", K::Grey, 1, 0, true, false},
                    PythonCase{"png 16-bit colour", K::Colour, 1, 0, true, false},
                    PythonCase{"png grey+alpha", K::Grey, 1, 0, true, true},
                    PythonCase{"png colour+alpha", K::Colour, 1, 0, true, true},
                    PythonCase{"jpeg cmyk", K::Colour, 1, 24, true, false},
                    PythonCase{"bmp 32-bit", K::Colour, 1, 0, true, false},
                    PythonCase{"tiff 1-bit two pages", K::Bilevel, 2, 0, true, false}),
    [](const testing::TestParamInfo<PythonCase>& info) {
      std::string name = info.param.kind;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Bad input of every kind must give a reason, never a crash or a half-read picture.
TEST(DecodeImage, RefusesBadInputWithAReason) {
  TempFolder folder;
  const Picture grey = SamplePicture(K::Grey);
  // The grey sample is saved in five formats, to serve as the base for damaged and altered copies.
  WritePng(folder / "p", grey);
  WriteJpeg(folder / "j", grey);
  WriteTiff(folder / "t", {grey});
  WriteBmp(folder / "b", grey, BmpLayout::Bits8);
  WritePnm(folder / "n", grey, false);
  // `cut` keeps the first `keep` bytes of a file, and `cutTail` drops its last `drop` bytes.
  auto cut = [&](const char* name, std::size_t keep) { return ReadBytes(folder / name).substr(0, keep); };
  auto cutTail = [&](const char* name, std::size_t drop) {
    const std::string all = ReadBytes(folder / name);
    return all.substr(0, all.size() - drop);
  };
  // In a BMP, the width is a little-endian 32-bit field at byte 18. Setting its three low bytes to
  // 0x7F gives 0x7F7F7F, which is 8,355,711.
  std::string bmpHuge = ReadBytes(folder / "b");
  bmpHuge[18] = bmpHuge[19] = bmpHuge[20] = '\x7f';  // width about 8 million
  // The page directory's link to the next page pointed back at itself.
  std::string tiffLoop = ReadBytes(folder / "t");
  // Reads a little-endian unsigned value of `size` bytes starting at `at`. The first byte read is
  // the least significant.
  const auto le = [&](std::size_t at, int size) {
    std::size_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(tiffLoop[at + i]);
    return value;
  };
  // The offsets below are read as little-endian, which holds only when the file starts with "II".
  ASSERT_EQ(tiffLoop.substr(0, 2), "II");  // libtiff writes the machine's byte order
  // Bytes 4 to 7 of a TIFF hold the offset of the first page directory.
  const std::size_t directory = le(4, 4);
  // A directory is a 2-byte entry count, then 12 bytes per entry, then a 4-byte offset to the next
  // directory. That link is overwritten with the first directory's own offset. For example, with
  // 10 entries the link sits at directory + 122.
  tiffLoop.replace(directory + 2 + 12 * le(directory, 2), 4, tiffLoop.substr(4, 4));
  std::string bmpRle = ReadBytes(folder / "b");
  // Byte 30 is the low byte of the BMP header's compression field.
  bmpRle[30] = 1;  // run-length compression

  // `reason` only has to appear somewhere in the error message. A bare "BMP" or "PNM" only
  // requires the refusal to name the format.
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty file", "", "empty"},
      {"text", "just some words\n", "not an image"},
      {"PNG cut inside the header", cut("p", 20), "damaged PNG: file ends before the picture does (truncated)"},
      {"PNG cut inside the pixels", cutTail("p", 30), "damaged PNG: file ends before the picture does (truncated)"},
      {"JPEG cut inside the pixels", cutTail("j", 100), "JPEG"},
      {"TIFF cut before its directory", cut("t", 8), "damaged TIFF: file ends before the directory of page 1"},
      {"TIFF whose pages loop", tiffLoop, "damaged TIFF: the directory of page 2 is one of an earlier page"},
      {"BMP cut inside the pixels", cutTail("b", 40), "BMP"},
      {"BMP with an absurd width", bmpHuge, "width too large"},
      {"BMP with run-length data", bmpRle, "BMP"},
      {"PGM cut inside the pixels", cutTail("n", 40), "PNM"},
      {"PGM without a size", "P5\n# nothing else", "PNM"},
      {"PBM of zero width", "P4\n0 5\n", "PNM"},
      {"PGM with a maximum of 70000", "P5 1 1 70000\n\x01\x02", "PNM"},
      {"GIF cut inside its blocks", std::string("GIF89a\x05\x00\x05\x00\x00\x00\x00\x2c\x00\x00", 16), "truncated"},
      {"GIF frame beyond the side limit",
       std::string("GIF89a\x05\x00\x05\x00\x00\x00\x00\x2c\x00\x00\x00\x00\xff\xff\x05\x00\x00\x02\x00\x3b", 26),
       "larger than"},
      {"JPEG 2000, which dmread does not take", std::string("\0\0\0\x0cjP  \r\n\x87\n\0\0", 14), "not an image"},
  };
  // Each case must throw ImageError. Returning normally is a failure, and so is any other
  // exception, because it escapes the catch.
  for (const auto& c : cases) {
    try {
      DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
      ADD_FAILURE() << c.what << ": decoded without complaint";
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// Short and foreign bytes are refused, each in a buffer of exactly its length so that a read past
// its end is caught: Leptonica's format detection looks at 12 bytes whatever the length, and the
// PNM reader once read the type character past the end of a one-byte file.
TEST(DecodeImage, RefusesShortAndForeignBytes) {
  // These are bare or partial signatures of several formats, and short bits of text.
  const std::string inputs[] = {" ", "P", "P7", "e \n", "GIF8", "GIF89a", "RIFF", "\x89PNG", "II*", "BM", "\xff\xd8\xff"};
  for (const std::string& input : inputs) {
    // The bytes are copied into a vector of exactly the input's length, with no terminating zero
    // behind them.
    const std::vector<std::uint8_t> bytes(input.begin(), input.end());
    EXPECT_THROW(DecodeImage(bytes), ImageError) << '"' << input << '"';
  }
}

// The packed DIB layout is what the reader relies on: header fields, table, padding, bottom-up.
TEST(PackedDib, LaysOutEachDepthAsTheReaderExpects) {
  // Reads a little-endian 32-bit value from the DIB at byte `at`.
  auto u32 = [](const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24);
  };
  const struct {
    PixelKind kind;
    unsigned bits, colours, stride;
  } cases[] = {{K::Bilevel, 1, 2, 8}, {K::Grey, 8, 256, 40}, {K::Colour, 24, 0, 112}};
  for (const auto& c : cases) {
    const Picture picture = SamplePicture(c.kind);
    const std::vector<std::uint8_t> dib = MakePackedDib(picture);
    // Pixels start after the 40-byte header and the 4-byte colour table entries: at 48 for 1-bit
    // and at 40 + 1024 = 1064 for grey.
    const std::size_t pixels = 40 + 4 * c.colours;
    // The total is the pixel offset plus 11 padded rows. For 1-bit that is 48 + 8 * 11 = 136
    // bytes.
    ASSERT_EQ(dib.size(), pixels + c.stride * 11) << c.bits;
    // The buffer starts directly with the 40-byte info header, with no 14-byte file header before
    // it.
    EXPECT_EQ(u32(dib, 0), 40u);
    EXPECT_EQ(u32(dib, 4), 37u);
    EXPECT_EQ(u32(dib, 8), 11u);  // positive height: bottom-up
    // Byte 14 is the low byte of the bit-count field.
    EXPECT_EQ(dib[14], c.bits);
    // The image size field at byte 20 counts the padding: 8 * 11 = 88 bytes for 1-bit.
    EXPECT_EQ(u32(dib, 20), c.stride * 11);
    // The pixels-per-metre value is dpi / 0.0254. For 300 dpi that is 11811.02, which gives 11811,
    // and 200 dpi gives 7874.
    EXPECT_EQ(u32(dib, 24), 11811u);  // 300 dpi
    EXPECT_EQ(u32(dib, 28), 7874u);   // 200 dpi
    // Pixel (x, y) from the top sits in stored row 10 - y.
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 37; ++x) {
        const std::uint8_t* row = dib.data() + pixels + (10 - y) * c.stride;
        const std::uint8_t* p = picture.row(y) + x * picture.bytesPerPixel();
        if (c.bits == 1) {
          // Bits are packed most significant first. Pixel x = 9 is in byte 1 under mask 0x80 >> 1
          // = 0x40.
          const bool darkBit = (row[x / 8] & (0x80 >> (x % 8))) != 0;
          ASSERT_EQ(darkBit, p[0] == 0) << x << "," << y;
        } else if (c.bits == 8) {
          ASSERT_EQ(row[x], p[0]);
        } else {
          // The picture stores red, green, blue, while the DIB stores blue, green, red. Red and
          // blue are checked, which catches a missing swap.
          ASSERT_EQ(row[3 * x], p[2]);  // blue first
          ASSERT_EQ(row[3 * x + 2], p[0]);
        }
      }
  }
  const std::vector<std::uint8_t> oneBit = MakePackedDib(SamplePicture(K::Bilevel));
  // Table entry 0 is at byte 40 and entry 1 at byte 44.
  EXPECT_EQ(u32(oneBit, 40), 0x00FFFFFFu);  // entry 0 white: a set bit is dark
  EXPECT_EQ(u32(oneBit, 44), 0u);
  const std::vector<std::uint8_t> grey = MakePackedDib(SamplePicture(K::Grey));
  // Entry 200 is at 40 + 800 and holds 200 (0xC8) in each of its three channels.
  EXPECT_EQ(u32(grey, 40 + 4 * 200), 0x00C8C8C8u);  // grey ramp
}

// A file may claim any resolution. One beyond the header's signed 32-bit field once overflowed the
// conversion (a TIFF of 365 bytes claimed about 1.1e9 dpi); it is written as "not given".
TEST(PackedDib, ResolutionBeyondTheHeaderFieldIsLeftUnsaid) {
  // 54,543,000 dpi gives 2,147,362,204.7 per metre, which rounds to 2,147,362,205 and fits the
  // signed field. 54,547,000 dpi gives 2,147,519,685, which is beyond 2,147,483,647, so it is
  // written as 0. So are infinity, NaN and negative values.
  const struct {
    double dpi;
    std::uint32_t perMetre;
  } cases[] = {{54543000.0, 2147362205u}, {54547000.0, 0}, {1.1e9, 0}, {1e300, 0},
               {std::numeric_limits<double>::infinity(), 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
               {-300.0, 0}};
  for (const auto& c : cases) {
    Picture picture = SamplePicture(K::Grey);
    picture.dpiX = picture.dpiY = c.dpi;
    const std::vector<std::uint8_t> dib = MakePackedDib(picture);
    // The top byte is widened to uint32 before the shift, because a byte of 0x80 or more shifted
    // left by 24 does not fit in an int.
    const auto at = [&](std::size_t offset) {
      return static_cast<std::uint32_t>(dib[offset] | dib[offset + 1] << 8 | dib[offset + 2] << 16 |
                                        static_cast<std::uint32_t>(dib[offset + 3]) << 24);
    };
    // Both axes were set to the same value, so both the X and Y fields must hold the same result.
    EXPECT_EQ(at(24), c.perMetre) << c.dpi;
    EXPECT_EQ(at(28), c.perMetre) << c.dpi;
  }
}

}  // namespace
}  // namespace dmread::test
