/*
 * Builds the pictures, files and program runs the dmread tests use. A page is made light by
 * BlankPage, and DrawSymbol paints a module grid onto it one filled square per module, returning
 * the corners and size a read should report. The writers encode a Picture as JPEG, multi-page
 * TIFF, BMP in five layouts or PNM, which covers the grey, colour and one-byte-per-pixel bilevel
 * kinds. RunProgram spawns a child with its standard output and error sent to files in a
 * TempFolder, then reads them back once the child has ended.
 */
#include "tool_test_support.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The child gets the test process's own environment through this, so PATH and other settings carry
// over.
extern char** environ;

namespace dmread::test {

namespace {

// Colours of the colour pictures: a dark blue ink on cream paper, so that colour really matters.
constexpr std::uint8_t kInk[3] = {25, 35, 110};
constexpr std::uint8_t kPaper[3] = {250, 244, 228};

// Colour rows hold three bytes per pixel in R, G, B order; grey and bilevel rows hold one byte, 0
// or 255, which the writers later pack to bits where a format needs it.
void PaintPixel(Picture& page, int x, int y, bool dark) {
  std::uint8_t* row = page.row(y);
  if (page.kind == PixelKind::Colour) {
    std::memcpy(row + 3 * x, dark ? kInk : kPaper, 3);
  } else {
    row[x] = dark ? 0 : 255;
  }
}

// There is no clipping, so the rectangle must lie inside the page.
void FillRect(Picture& page, int left, int top, int width, int height, bool dark) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) PaintPixel(page, x, y, dark);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The returned handle closes the file when it leaves scope, including when a later step throws.
File OpenForWriting(const std::filesystem::path& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot write " + path.string());
  return file;
}

// Low byte first: 0x1234 appends 0x34 then 0x12.
void AppendLittleEndian16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// 0x12345678 appends 78 56 34 12.
void AppendLittleEndian32(std::string& out, std::uint32_t v) {
  AppendLittleEndian16(out, v & 0xFFFF);
  AppendLittleEndian16(out, v >> 16);
}

// Rounds to the nearest whole number: 300 dpi gives 11811.02 + 0.5, stored as 11811.
std::uint32_t PixelsPerMetre(double dpi) { return static_cast<std::uint32_t>(dpi / 0.0254 + 0.5); }

}  // namespace

Picture BlankPage(int width, int height, PixelKind kind, double dpi) {
  Picture page;
  page.Allocate(width, height, kind);
  page.dpiX = page.dpiY = dpi;
  FillRect(page, 0, 0, width, height, false);
  return page;
}

// Module (r, c) covers x from left + c*module and y from top + r*module. With lightOnDark the
// two-module dark ground reaches 2*module beyond every side, so left and top must be at least that
// far inside the page.
PlacedSymbol DrawSymbol(Picture& page, const dmreader::test::ModuleGrid& grid, int left, int top, int module,
                        bool lightOnDark) {
  const int width = grid.columns() * module, height = grid.rows() * module;
  if (lightOnDark) FillRect(page, left - 2 * module, top - 2 * module, width + 4 * module, height + 4 * module, true);
  for (int r = 0; r < grid.rows(); ++r)
    for (int c = 0; c < grid.columns(); ++c)
      FillRect(page, left + c * module, top + r * module, module, module, grid.IsDark(r, c) != lightOnDark);
  // Inclusive pixel bounds, e.g. 10 columns of 4 pixels from left 20 end at right 59; corners run
  // top-left, top-right, bottom-right, bottom-left.
  const int right = left + width - 1, bottom = top + height - 1;
  return PlacedSymbol{{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}},
                      static_cast<unsigned>(grid.rows()),
                      static_cast<unsigned>(grid.columns())};
}

// A refusal is a non-fatal test failure; the grid built by ModuleGrid's constructor at the
// requested size is returned so the caller can go on.
dmreader::test::ModuleGrid ZintGrid(const std::string& data, int rows, int columns) {
  std::optional<dmreader::test::ModuleGrid> grid = dmreader::test::GenerateWithZint(data, rows, columns);
  if (!grid) {
    ADD_FAILURE() << "zint could not encode \"" << data << "\" as " << rows << "x" << columns;
    return dmreader::test::ModuleGrid(rows, columns);
  }
  return *grid;
}

void WriteJpeg(const std::filesystem::path& path, const Picture& picture) {
  File file = OpenForWriting(path);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  // A bilevel picture is written as one-component greyscale from its 0/255 bytes.
  info.input_components = picture.kind == PixelKind::Colour ? 3 : 1;
  info.in_color_space = picture.kind == PixelKind::Colour ? JCS_RGB : JCS_GRAYSCALE;
  // The colour space and component count must be set before jpeg_set_defaults, which chooses its
  // settings from them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 92, TRUE);
  // Density unit 1 is dots per inch; the resolution is truncated to a whole number.
  info.density_unit = 1;
  info.X_density = static_cast<UINT16>(picture.dpiX);
  info.Y_density = static_cast<UINT16>(picture.dpiY);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < picture.height; ++y) {
    // libjpeg's row type is non-const, but it only reads the samples.
    JSAMPROW row = const_cast<std::uint8_t*>(picture.row(y));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
}

// Each picture becomes its own TIFF directory, which TIFFWriteDirectory closes, so the pages are
// read back in vector order.
void WriteTiff(const std::filesystem::path& path, const std::vector<Picture>& pages) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) throw std::runtime_error("cannot write " + path.string());
  for (const Picture& page : pages) {
    const bool bilevel = page.kind == PixelKind::Bilevel;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height));
    // Group 4 fax compression needs one bit per sample, so bilevel pages are packed below;
    // MINISWHITE makes a set bit black.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.kind == PixelKind::Colour ? 3 : 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, bilevel                          ? PHOTOMETRIC_MINISWHITE
                                            : page.kind == PixelKind::Colour ? PHOTOMETRIC_RGB
                                                                             : PHOTOMETRIC_MINISBLACK);
    // Scanned forms are stored with fax compression; the others with LZW.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole page is one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(page.height));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(page.dpiX));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(page.dpiY));
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    // Sized for colour, the largest kind; bilevel rows use only the first (width + 7) / 8 bytes
    // and grey rows width bytes.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(page.width) * 3);
    for (int y = 0; y < page.height; ++y) {
      if (bilevel) {
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < page.width; ++x)
          if (page.row(y)[x] < 128) line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));  // 1 is black
      } else {
        std::memcpy(line.data(), page.row(y), static_cast<std::size_t>(page.width) * page.bytesPerPixel());
      }
      TIFFWriteScanline(tiff, line.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
}

void WriteBmp(const std::filesystem::path& path, const Picture& picture, BmpLayout layout) {
  // The layout sets bits per pixel, palette size, and whether rows run top-down or (the BMP
  // default) bottom-up.
  const unsigned bits = layout == BmpLayout::Bits8                                              ? 8
                        : layout == BmpLayout::Bits24 || layout == BmpLayout::Bits24TopDown ? 24
                                                                                            : 1;
  const std::uint32_t colours = bits == 1 ? 2 : bits == 8 ? 256 : 0;
  // Rows are padded to a multiple of four bytes: width 10 gives 32 bytes at 24 bits and 4 bytes at
  // 1 bit.
  const std::uint32_t stride = (bits * static_cast<std::uint32_t>(picture.width) + 31) / 32 * 4;
  // 14-byte file header, 40-byte info header, then four bytes per palette entry: 62 for 1 bit,
  // 1078 for 8 bits, 54 for 24 bits.
  const std::uint32_t offset = 14 + 40 + 4 * colours;
  const bool topDown = layout == BmpLayout::Bits24TopDown;
  std::string out = "BM";
  AppendLittleEndian32(out, offset + stride * static_cast<std::uint32_t>(picture.height));
  AppendLittleEndian32(out, 0);
  AppendLittleEndian32(out, offset);
  AppendLittleEndian32(out, 40);
  AppendLittleEndian32(out, static_cast<std::uint32_t>(picture.width));
  // A negative height marks top-down rows; the cast stores its two's complement.
  AppendLittleEndian32(out, static_cast<std::uint32_t>(topDown ? -picture.height : picture.height));
  AppendLittleEndian16(out, 1);
  AppendLittleEndian16(out, bits);
  // Compression 0 means uncompressed rows; the other zero fields are reserved and important
  // colours.
  AppendLittleEndian32(out, 0);
  AppendLittleEndian32(out, stride * static_cast<std::uint32_t>(picture.height));
  AppendLittleEndian32(out, PixelsPerMetre(picture.dpiX));
  AppendLittleEndian32(out, PixelsPerMetre(picture.dpiY));
  AppendLittleEndian32(out, colours);
  AppendLittleEndian32(out, 0);
  const bool entry0Black = layout == BmpLayout::Bits1Entry0Black;
  for (std::uint32_t i = 0; i < colours; ++i) {
    // Palette entries are grey (blue, green, red, zero); in 1-bit layouts entry 0 is black only
    // for Bits1Entry0Black.
    const std::uint8_t level = bits == 8 ? static_cast<std::uint8_t>(i) : ((i == 0) == entry0Black ? 0 : 255);
    out.append(3, static_cast<char>(level));
    out += '\0';
  }
  for (int i = 0; i < picture.height; ++i) {
    // Bottom-up files store the last picture row first.
    const int y = topDown ? i : picture.height - 1 - i;
    std::string row(stride, '\0');
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.row(y) + x * picture.bytesPerPixel();
      // Colour is turned to grey by a plain average of the three channels.
      const std::uint8_t grey = picture.kind == PixelKind::Colour ? static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3) : p[0];
      if (bits == 1) {
        const bool dark = grey < 128;
        // A set bit selects entry 1, so a dark pixel sets its bit exactly when entry 1 is the
        // black one.
        if (dark != entry0Black) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      } else if (bits == 8) {
        row[x] = static_cast<char>(grey);
      } else {
        const bool colour = picture.kind == PixelKind::Colour;
        // 24-bit BMP pixels are stored blue, green, red.
        row[3 * x] = static_cast<char>(colour ? p[2] : grey);
        row[3 * x + 1] = static_cast<char>(colour ? p[1] : grey);
        row[3 * x + 2] = static_cast<char>(colour ? p[0] : grey);
      }
    }
    out += row;
  }
  WriteBytes(path, out);
}

void WritePnm(const std::filesystem::path& path, const Picture& picture, bool plainText) {
  const char type = picture.kind == PixelKind::Bilevel ? '1' : picture.kind == PixelKind::Grey ? '2' : '3';
  std::ostringstream out;
  // Plain formats are P1, P2 and P3; adding 3 gives the binary P4, P5 and P6.
  out << 'P' << static_cast<char>(plainText ? type : type + 3) << "\n# made by the dmread tests\n"
      << picture.width << ' ' << picture.height << '\n';
  // Only grey and colour carry a maximum sample value; PBM has none.
  if (picture.kind != PixelKind::Bilevel) out << "255\n";
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.row(y);
    if (picture.kind == PixelKind::Bilevel) {
      std::string packed((picture.width + 7) / 8, '\0');
      for (int x = 0; x < picture.width; ++x) {
        // Plain PBM writes 1 for dark and breaks lines every 35 digits.
        if (plainText) out << (row[x] < 128 ? '1' : '0') << (x % 35 == 34 ? "\n" : "");
        else if (row[x] < 128) packed[x / 8] = static_cast<char>(packed[x / 8] | (0x80 >> (x % 8)));
      }
      if (plainText) out << '\n';
      else out << packed;
    } else {
      const int samples = picture.width * picture.bytesPerPixel();
      for (int i = 0; i < samples; ++i) {
        if (plainText) out << static_cast<int>(row[i]) << (i % 16 == 15 ? '\n' : ' ');
        else out << static_cast<char>(row[i]);
      }
      if (plainText) out << '\n';
    }
  }
  WriteBytes(path, out.str());
}

// A failed open or write throws; a partly written file may remain.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A missing or unreadable file yields an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The captured output lives in a folder removed on return; files let the parent wait for the child
// without draining pipes.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& stdinFile) {
  TempFolder capture;
  const std::filesystem::path outPath = capture / "out", errPath = capture / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With no stdin file the child reads /dev/null and sees end of input at once.
  posix_spawn_file_actions_addopen(&actions, 0, stdinFile.empty() ? "/dev/null" : stdinFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  ProgramRun run;
  pid_t pid = 0;
  // posix_spawnp searches PATH for the program, and argv[0] is the program string as given.
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // When the spawn fails, exitCode stays -1 and err holds the reason.
  if (spawned != 0) {
    run.err = "cannot start " + program + ": " + std::strerror(spawned);
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports 128 plus its number, e.g. 137 for signal 9.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadBytes(outPath);
  run.err = ReadBytes(errPath);
  return run;
}

ProgramRun RunDmread(const std::vector<std::string>& arguments, const std::filesystem::path& stdinFile) {
  return RunProgram(DMREAD_PROGRAM, arguments, stdinFile);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dmread-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place and creates the folder with owner-only access.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Errors are swallowed so the destructor never throws, even during stack unwinding.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace dmread::test
