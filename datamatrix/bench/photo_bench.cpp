// Photograph-like pictures of DataMatrix symbols, made at run time, and what the reader reads in
// them with its default passes and with the thorough search; and the cost of the thorough search
// on printed form pages against the default passes, measured side by side.
//
// Usage:
//   dm_photo_bench [--out FOLDER] [--count N] [--rounds R] [--no-cost] [--no-scan]
// Symbols come from zint (random letters and digits, squares 10..44 and rectangles). Each picture
// is drawn by casting a ray per sub-pixel onto a label wrapped round a cylinder (or flat), seen
// tilted and turned through a pinhole camera, under a light gradient and vignette, with a glare
// band, then blurred, given noise and JPEG-compressed (libjpeg). Sets: "photo" (all of that, module
// sizes 2..30 px), "modules" (mild conditions, every module size 2..30 px), "published" (small
// symbols of 2..4 px per module, lightly compressed) and "enlarged" (each published picture scaled
// 2x, 3x, 4x with bilinear or bicubic interpolation; the manifest names its original), and
// "random" (finder and timing borders round random modules: any read is a false read). Every set
// has two parts made from disjoint seeds: "tuning" (seeds from 1) and "kept" (seeds from 1000001),
// the kept part never to be tuned on. N pictures per set and part (default 30; "enlarged" has 3N,
// "modules" at least 29 so that every module size appears). The pictures go into FOLDER (default
// photo-set) as 8-bit grey PNGs with manifest.tsv (file, set, part, module pixels, original file or
// "-", expected text or "-" for none), for peers to read the same pixels: photo_peer.mjs reads
// them with zxing-cpp's WebAssembly build and prints the same tables.
// Then every picture is scanned as an 8-bit DIB, and read counts and false reads are printed per
// set and part. The cost table times 200- and 300-dpi A4 form pages (plain, tables, busy; 1-, 8-
// and 24-bit) with and without a symbol, the median of R rounds (default 5) of the default passes
// and of the thorough search taken in alternation.

#include <png.h>

#include <cstddef>
#include <cstdio>
// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lumobar_dmreader.h"
#include "support/dib_builder.h"
#include "support/page_generator.h"
#include "support/symbol_generator.h"

namespace {

using namespace dmreader::test;
namespace fs = std::filesystem;

constexpr std::uint32_t kKeptSeedBase = 1000001;

// ---------------------------------------------------------------------------------------------
// Symbols

struct SymbolSize {
  int rows;
  int columns;
  int dataCodewords;
};
constexpr SymbolSize kSizes[] = {{10, 10, 3},   {12, 12, 5},   {14, 14, 8},   {16, 16, 12}, {18, 18, 18},
                                 {20, 20, 22},  {22, 22, 30},  {24, 24, 36},  {26, 26, 44}, {32, 32, 62},
                                 {36, 36, 86},  {40, 40, 114}, {44, 44, 144}, {8, 18, 5},   {12, 26, 16},
                                 {16, 36, 32}};

std::string RandomText(std::mt19937& random, int length) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz-./";
  std::string text;
  for (int i = 0; i < length; ++i) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
  return text;
}

struct Symbol {
  ModuleGrid grid;
  std::string text;
};

// A zint symbol of a size whose side fits `mostModules`, holding random text that fills about
// half to all of its capacity.
std::optional<Symbol> MakeSymbol(std::mt19937& random, int mostModules) {
  std::vector<SymbolSize> fitting;
  for (const SymbolSize& size : kSizes) {
    if (std::max(size.rows, size.columns) <= mostModules) fitting.push_back(size);
  }
  if (fitting.empty()) fitting.push_back(kSizes[0]);
  const SymbolSize size = fitting[random() % fitting.size()];
  int length = std::max(1, static_cast<int>(size.dataCodewords * (0.5 + 0.5 * (random() % 1000) / 1000.0)));
  for (int attempt = 0; attempt < 6 && length > 0; ++attempt, length = length * 2 / 3) {
    const std::string text = RandomText(random, length);
    if (auto grid = GenerateWithZint(text, size.rows, size.columns)) return Symbol{*grid, text};
  }
  return std::nullopt;
}

// Finder and timing borders of a one-region square round random modules: no symbol at all.
Symbol MakeRandomModules(std::mt19937& random) {
  const int side = 10 + 2 * static_cast<int>(random() % 9);  // 10..26, one data region
  ModuleGrid grid(side, side);
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      bool dark = random() % 2 == 0;
      if (j == 0 || i == side - 1) dark = true;
      else if (i == 0) dark = j % 2 == 0;
      else if (j == side - 1) dark = i % 2 == 1;
      grid.SetDark(i, j, dark);
    }
  }
  return {grid, ""};
}

// ---------------------------------------------------------------------------------------------
// Pictures

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<float> level;  // 0..255
  float& At(int x, int y) { return level[static_cast<std::size_t>(y) * width + x]; }
  float At(int x, int y) const { return level[static_cast<std::size_t>(y) * width + x]; }
};

struct Vec3 {
  double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// How one picture is taken.
struct Scene {
  double modulePixels = 4;    // module size at the label's centre, in pixels
  double radius = 0;          // cylinder radius in symbol widths; 0 for a flat label
  double tiltX = 0, tiltY = 0, roll = 0;  // degrees
  double distance = 6;        // camera distance in label sides (smaller: stronger perspective)
  int quiet = 3;              // label margin round the symbol, modules
  double ink = 30, paper = 220, surround = 120;
  double gradient = 0;        // light falling by this share across the picture
  double gradientAngle = 0;
  double vignette = 0;        // light falling by this share in the corners
  double glare = 0;           // strength of the glare band, share of full white
  double glareAt = 0, glareWidth = 0.2;  // band position (radians on a cylinder, share across if flat) and width
  double blur = 0;            // Gaussian sigma, pixels
  double noise = 0;           // Gaussian sigma, grey levels
  int jpegQuality = 0;        // 0: none
  int margin = 20;            // pixels round the label's image
};

// The label's surface: reflectance at a point given in symbol modules (s across, t down), or
// nothing off the label.
double Reflectance(const ModuleGrid& grid, const Scene& scene, double s, double t) {
  if (s < -scene.quiet || t < -scene.quiet || s >= grid.columns() + scene.quiet || t >= grid.rows() + scene.quiet) {
    return scene.surround;
  }
  if (s < 0 || t < 0 || s >= grid.columns() || t >= grid.rows()) return scene.paper;
  return grid.IsDark(static_cast<int>(t), static_cast<int>(s)) ? scene.ink : scene.paper;
}

class Camera {
 public:
  Camera(const ModuleGrid& grid, const Scene& scene) : grid_(grid), scene_(scene) {
    const double rx = scene.tiltX * M_PI / 180, ry = scene.tiltY * M_PI / 180, rz = scene.roll * M_PI / 180;
    // Object axes: turned by roll in the picture plane, then tilted about x and y.
    auto rotate = [&](Vec3 v) {
      Vec3 a{v.x * std::cos(rz) - v.y * std::sin(rz), v.x * std::sin(rz) + v.y * std::cos(rz), v.z};
      Vec3 b{a.x, a.y * std::cos(rx) - a.z * std::sin(rx), a.y * std::sin(rx) + a.z * std::cos(rx)};
      return Vec3{b.x * std::cos(ry) + b.z * std::sin(ry), b.y, -b.x * std::sin(ry) + b.z * std::cos(ry)};
    };
    ex_ = rotate({1, 0, 0});
    ey_ = rotate({0, 1, 0});
    ez_ = rotate({0, 0, 1});
    const double side = std::max(grid.columns(), grid.rows()) + 2.0 * scene.quiet;
    centre_ = {0, 0, scene.distance * side};
    focal_ = scene.modulePixels * centre_.z;
    radius_ = scene.radius * grid.columns();
    // The picture frames the label's projected outline with a margin.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    const double q = scene.quiet + 1.5;
    for (int k = 0; k <= 40; ++k) {
      const double f = k / 40.0;
      for (const auto& [s, t] : {std::pair{-q + f * (grid.columns() + 2 * q), -q},
                                 std::pair{-q + f * (grid.columns() + 2 * q), grid.rows() + q},
                                 std::pair{-q, -q + f * (grid.rows() + 2 * q)},
                                 std::pair{grid.columns() + q, -q + f * (grid.rows() + 2 * q)}}) {
        const Vec3 p = Surface(s, t);
        const double u = focal_ * p.x / p.z, v = focal_ * p.y / p.z;
        left = std::min(left, u);
        right = std::max(right, u);
        top = std::min(top, v);
        bottom = std::max(bottom, v);
      }
    }
    offsetX_ = -left + scene.margin;
    offsetY_ = -top + scene.margin;
    width_ = static_cast<int>(right - left) + 2 * scene.margin;
    height_ = static_cast<int>(bottom - top) + 2 * scene.margin;
  }

  int width() const { return width_; }
  int height() const { return height_; }

  // Symbol coordinates seen at picture point (px, py), or false off the object.
  bool Trace(double px, double py, double& s, double& t, double& angle) const {
    const Vec3 d{(px - offsetX_) / focal_, (py - offsetY_) / focal_, 1};
    const double sc = grid_.columns() / 2.0, tc = grid_.rows() / 2.0;
    if (radius_ <= 0) {
      // Plane through the centre with normal ez.
      const double lambda = Dot(centre_, ez_) / Dot(d, ez_);
      if (!(lambda > 0)) return false;
      const Vec3 q = lambda * d - centre_;
      s = sc + Dot(q, ex_);
      t = tc + Dot(q, ey_);
      angle = (s - sc) / (grid_.columns() + 2.0 * scene_.quiet);
      return true;
    }
    // Cylinder of axis ey through centre + R ez: |q - (q.ey) ey|^2 = R^2 with q = lambda d - axisPoint.
    const double r = radius_;
    const Vec3 axis = centre_ + r * ez_;
    const Vec3 dx{Dot(d, ex_), Dot(d, ey_), Dot(d, ez_)};
    const Vec3 a{Dot(axis, ex_), Dot(axis, ey_), Dot(axis, ez_)};
    const double qa = dx.x * dx.x + dx.z * dx.z;
    const double qb = -2 * (dx.x * a.x + dx.z * a.z);
    const double qc = a.x * a.x + a.z * a.z - r * r;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0 || qa <= 0) return false;
    const double lambda = (-qb - std::sqrt(disc)) / (2 * qa);
    const double x = lambda * dx.x - a.x, y = lambda * dx.y - a.y, z = lambda * dx.z - a.z;
    angle = std::atan2(x, -z);
    if (std::fabs(angle) > M_PI / 2) return false;
    s = sc + r * angle;
    t = tc + y;
    return true;
  }

 private:
  Vec3 Surface(double s, double t) const {
    const double sc = grid_.columns() / 2.0, tc = grid_.rows() / 2.0;
    if (radius_ <= 0) return centre_ + (s - sc) * ex_ + (t - tc) * ey_;
    const double angle = (s - sc) / radius_;
    return centre_ + radius_ * std::sin(angle) * ex_ + (t - tc) * ey_ + radius_ * (1 - std::cos(angle)) * ez_;
  }

  const ModuleGrid& grid_;
  const Scene& scene_;
  Vec3 ex_{}, ey_{}, ez_{}, centre_{};
  double focal_ = 1, radius_ = 0, offsetX_ = 0, offsetY_ = 0;
  int width_ = 0, height_ = 0;
};

void GaussianBlur(GreyImage& image, double sigma) {
  if (sigma < 0.2) return;
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> kernel(2 * radius + 1);
  double sum = 0;
  for (int k = -radius; k <= radius; ++k) sum += kernel[k + radius] = std::exp(-k * k / (2 * sigma * sigma));
  for (double& k : kernel) k /= sum;
  GreyImage temp = image;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double v = 0;
      for (int k = -radius; k <= radius; ++k) v += kernel[k + radius] * image.At(std::clamp(x + k, 0, image.width - 1), y);
      temp.At(x, y) = static_cast<float>(v);
    }
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double v = 0;
      for (int k = -radius; k <= radius; ++k) v += kernel[k + radius] * temp.At(x, std::clamp(y + k, 0, image.height - 1));
      image.At(x, y) = static_cast<float>(v);
    }
  }
}

Picture ToPicture(const GreyImage& image) {
  Picture picture(static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      picture.Set(x, y, static_cast<std::uint8_t>(std::clamp(std::lround(image.At(x, y)), 0L, 255L)));
    }
  }
  return picture;
}

Picture JpegRoundTrip(const Picture& picture, int quality) {
  jpeg_compress_struct compress{};
  jpeg_error_mgr errors{};
  compress.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compress);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&compress, &buffer, &size);
  compress.image_width = picture.width();
  compress.image_height = picture.height();
  compress.input_components = 1;
  compress.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&compress);
  jpeg_set_quality(&compress, quality, TRUE);
  jpeg_start_compress(&compress, TRUE);
  std::vector<std::uint8_t> row(picture.width());
  while (compress.next_scanline < compress.image_height) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) row[x] = picture.At(x, compress.next_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&compress, rows, 1);
  }
  jpeg_finish_compress(&compress);
  jpeg_destroy_compress(&compress);

  jpeg_decompress_struct decompress{};
  decompress.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decompress);
  jpeg_mem_src(&decompress, buffer, size);
  jpeg_read_header(&decompress, TRUE);
  decompress.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&decompress);
  Picture out(decompress.output_width, decompress.output_height);
  while (decompress.output_scanline < decompress.output_height) {
    const std::uint32_t y = decompress.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&decompress, rows, 1);
    for (std::uint32_t x = 0; x < out.width(); ++x) out.Set(x, y, row[x]);
  }
  jpeg_finish_decompress(&decompress);
  jpeg_destroy_decompress(&decompress);
  std::free(buffer);
  return out;
}

Picture Photograph(const ModuleGrid& grid, const Scene& scene, std::mt19937& random) {
  const Camera camera(grid, scene);
  GreyImage image;
  image.width = camera.width();
  image.height = camera.height();
  image.level.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  const int sub = static_cast<std::size_t>(image.width) * image.height > 1500000 ? 2 : 3;
  const double gx = std::cos(scene.gradientAngle), gy = std::sin(scene.gradientAngle);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double sum = 0, glareSum = 0;
      for (int j = 0; j < sub; ++j) {
        for (int i = 0; i < sub; ++i) {
          double s = 0, t = 0, angle = 0;
          const double px = x + (i + 0.5) / sub, py = y + (j + 0.5) / sub;
          if (camera.Trace(px, py, s, t, angle)) {
            sum += Reflectance(grid, scene, s, t);
            const double band = (angle - scene.glareAt) / scene.glareWidth;
            glareSum += std::exp(-band * band);
          } else {
            sum += scene.surround * 0.8;
          }
        }
      }
      const double fx = static_cast<double>(x) / image.width - 0.5, fy = static_cast<double>(y) / image.height - 0.5;
      const double light = (1 - scene.gradient * (0.5 + fx * gx + fy * gy)) * (1 - scene.vignette * 2 * (fx * fx + fy * fy));
      const double reflected = sum / (sub * sub) * light;
      const double glare = 255 * scene.glare * glareSum / (sub * sub);
      image.At(x, y) = static_cast<float>(std::min(255.0, reflected + glare * (1 - reflected / 300)));
    }
  }
  GaussianBlur(image, scene.blur);
  std::normal_distribution<double> noise(0, std::max(scene.noise, 1e-9));
  for (float& v : image.level) v = static_cast<float>(v + noise(random));
  Picture picture = ToPicture(image);
  if (scene.jpegQuality > 0) picture = JpegRoundTrip(picture, scene.jpegQuality);
  return picture;
}

double Uniform(std::mt19937& random, double low, double high) {
  return low + (high - low) * std::uniform_real_distribution<double>(0, 1)(random);
}

// Interpolated enlargement: bilinear, or bicubic (Catmull-Rom, a = -0.5) when `cubic`.
Picture Enlarge(const Picture& picture, int factor, bool cubic) {
  const int w = static_cast<int>(picture.width()), h = static_cast<int>(picture.height());
  Picture out(static_cast<std::uint32_t>(w * factor), static_cast<std::uint32_t>(h * factor));
  auto at = [&](int x, int y) -> double { return picture.At(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); };
  auto cubicWeight = [](double d) {
    d = std::fabs(d);
    constexpr double a = -0.5;
    if (d < 1) return (a + 2) * d * d * d - (a + 3) * d * d + 1;
    if (d < 2) return a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a;
    return 0.0;
  };
  for (int y = 0; y < h * factor; ++y) {
    const double sy = (y + 0.5) / factor - 0.5;
    const int y0 = static_cast<int>(std::floor(sy));
    const double fy = sy - y0;
    for (int x = 0; x < w * factor; ++x) {
      const double sx = (x + 0.5) / factor - 0.5;
      const int x0 = static_cast<int>(std::floor(sx));
      const double fx = sx - x0;
      double v = 0;
      if (cubic) {
        for (int j = -1; j <= 2; ++j) {
          for (int i = -1; i <= 2; ++i) v += cubicWeight(i - fx) * cubicWeight(j - fy) * at(x0 + i, y0 + j);
        }
      } else {
        v = (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
      }
      out.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
              static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    }
  }
  return out;
}

bool WritePng(const fs::path& path, const Picture& picture) {
  FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.width(), picture.height(), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(picture.width());
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) row[x] = picture.At(x, y);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// ---------------------------------------------------------------------------------------------
// The sets

struct Entry {
  std::string file;
  std::string set;
  std::string part;
  double modulePixels = 0;
  std::string original = "-";
  std::string text;  // empty: no symbol
  Picture picture{1, 1};
};

// Module size of picture `index`: every size from 2 to 30 px in turn, so each part holds all.
double ModuleSizeFor(int index, std::mt19937& random) { return 2 + index % 29 + Uniform(random, 0, 0.9); }

Scene PhotoScene(std::mt19937& random, double modulePixels, bool harsh) {
  Scene scene;
  scene.modulePixels = modulePixels;
  scene.roll = Uniform(random, 0, 360);
  const double most = harsh ? 40 : 12;
  scene.tiltX = Uniform(random, -most, most);
  scene.tiltY = Uniform(random, -most, most);
  scene.distance = Uniform(random, harsh ? 1.5 : 4, harsh ? 4 : 10);
  scene.quiet = 2 + static_cast<int>(random() % 4);
  scene.ink = Uniform(random, 10, harsh ? 90 : 50);
  scene.paper = Uniform(random, harsh ? 150 : 190, 245);
  scene.surround = Uniform(random, 40, 250);
  scene.margin = 10 + static_cast<int>(random() % 30);
  if (harsh) {
    scene.radius = random() % 3 == 0 ? 0 : Uniform(random, 0.7, 3);
    scene.gradient = Uniform(random, 0, 0.6);
    scene.gradientAngle = Uniform(random, 0, 2 * M_PI);
    scene.vignette = Uniform(random, 0, 0.5);
    scene.glare = random() % 2 == 0 ? Uniform(random, 0.1, 0.6) : 0;
    scene.glareAt = Uniform(random, -0.6, 0.6);
    scene.glareWidth = Uniform(random, 0.05, 0.3);
    scene.blur = Uniform(random, 0.3, std::min(2.5, 0.35 * modulePixels));
    scene.noise = Uniform(random, 2, 9);
    scene.jpegQuality = 30 + static_cast<int>(random() % 60);
  } else {
    scene.gradient = Uniform(random, 0, 0.25);
    scene.gradientAngle = Uniform(random, 0, 2 * M_PI);
    scene.blur = Uniform(random, 0.3, std::min(1.0, 0.3 * modulePixels));
    scene.noise = Uniform(random, 1, 4);
    scene.jpegQuality = 70 + static_cast<int>(random() % 25);
  }
  return scene;
}

// Most modules a symbol side may have at this module size, for pictures of at most ~1400 px.
int MostModules(double modulePixels) { return std::max(10, static_cast<int>(1000 / modulePixels)); }

std::vector<Entry> MakeSets(int count) {
  std::vector<Entry> entries;
  for (const auto& [part, seedBase] : {std::pair{"tuning", 1u}, std::pair{"kept", kKeptSeedBase}}) {
    auto add = [&](const std::string& set, int index, double modulePixels, const std::string& text, Picture picture,
                   const std::string& original = "-") {
      Entry entry;
      entry.file = std::string(part) + "-" + set + "-" + std::to_string(index) + ".png";
      entry.set = set;
      entry.part = part;
      entry.modulePixels = std::round(modulePixels * 10) / 10;  // as the manifest gives it
      entry.original = original;
      entry.text = text;
      entry.picture = std::move(picture);
      entries.push_back(std::move(entry));
    };
    for (int i = 0; i < count; ++i) {
      std::mt19937 random(seedBase + static_cast<std::uint32_t>(i) * 7919u + 1u);
      const double modulePixels = ModuleSizeFor(i, random);
      if (auto symbol = MakeSymbol(random, MostModules(modulePixels))) {
        add("photo", i, modulePixels, symbol->text, Photograph(symbol->grid, PhotoScene(random, modulePixels, true), random));
      }
    }
    for (int i = 0; i < std::max(count, 29); ++i) {
      std::mt19937 random(seedBase + static_cast<std::uint32_t>(i) * 7919u + 2u);
      const double modulePixels = ModuleSizeFor(i, random);
      if (auto symbol = MakeSymbol(random, MostModules(modulePixels))) {
        add("modules", i, modulePixels, symbol->text, Photograph(symbol->grid, PhotoScene(random, modulePixels, false), random));
      }
    }
    for (int i = 0; i < count; ++i) {
      std::mt19937 random(seedBase + static_cast<std::uint32_t>(i) * 7919u + 3u);
      const double modulePixels = Uniform(random, 2, 4);
      auto symbol = MakeSymbol(random, 44);
      if (!symbol) continue;
      Scene scene = PhotoScene(random, modulePixels, false);
      scene.jpegQuality = 60 + static_cast<int>(random() % 30);
      const Picture published = Photograph(symbol->grid, scene, random);
      const std::string originalFile = std::string(part) + "-published-" + std::to_string(i) + ".png";
      add("published", i, modulePixels, symbol->text, published);
      for (int factor = 2; factor <= 4; ++factor) {
        const bool cubic = (i + factor) % 2 == 0;
        add("enlarged", i * 10 + factor, modulePixels * factor, symbol->text, Enlarge(published, factor, cubic),
            originalFile);
      }
    }
    for (int i = 0; i < count / 2; ++i) {
      std::mt19937 random(seedBase + static_cast<std::uint32_t>(i) * 7919u + 4u);
      const double modulePixels = ModuleSizeFor(i * 3, random);
      const Symbol symbol = MakeRandomModules(random);
      add("random", i, modulePixels, "", Photograph(symbol.grid, PhotoScene(random, modulePixels, i % 2 == 0), random));
    }
  }
  return entries;
}

// ---------------------------------------------------------------------------------------------
// Scanning

struct ScanResult {
  std::vector<std::string> texts;
  double seconds = 0;
};

ScanResult ScanDib(const std::vector<std::uint8_t>& dib, bool thorough) {
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, dib.data());
  LUMOBARDMREADER_SetSearchOptions(scanner, thorough ? LUMOBARDMREADER_SEARCH_THOROUGH : 0);
  const auto start = std::chrono::steady_clock::now();
  LUMOBARDMREADER_ScanBar(scanner);
  ScanResult result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int i = 0; i < LUMOBARDMREADER_GetBarcodeCount(scanner); ++i) {
    result.texts.emplace_back(LUMOBARDMREADER_GetBarcodeValue(LUMOBARDMREADER_GetBarcode(scanner, i)));
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  return result;
}

struct Tally {
  int pictures = 0;
  int reads[2] = {0, 0};
  int falseReads[2] = {0, 0};
  double seconds[2] = {0, 0};
};

void ScanSets(const std::vector<Entry>& entries) {
  std::map<std::pair<std::string, std::string>, Tally> bySet;
  std::map<std::string, Tally> bySize;
  std::map<std::string, std::array<bool, 2>> readOriginals;
  int enlargedMissedWithOriginalRead[2] = {0, 0};
  for (const Entry& entry : entries) {
    const std::vector<std::uint8_t> dib = BuildDib(entry.picture, DibFormat::kGrey8);
    Tally& set = bySet[{entry.set, entry.part}];
    const int px = static_cast<int>(entry.modulePixels);
    const std::string bucket = px <= 2 ? "2" : px <= 3 ? "3" : px <= 4 ? "4" : px <= 6 ? "5-6" : px <= 10 ? "7-10"
                             : px <= 15 ? "11-15" : px <= 20 ? "16-20" : px <= 30 ? "21-30" : "31-120";
    Tally& size = bySize[bucket];
    ++set.pictures;
    if (!entry.text.empty()) ++size.pictures;
    std::array<bool, 2> read{false, false};
    for (int mode = 0; mode < 2; ++mode) {
      const ScanResult result = ScanDib(dib, mode == 1);
      read[mode] = std::find(result.texts.begin(), result.texts.end(), entry.text) != result.texts.end() &&
                   !entry.text.empty();
      int wrong = 0;
      for (const std::string& text : result.texts) {
        if (text != entry.text) {
          ++wrong;
          std::fprintf(stderr, "false read in %s (%s): \"%s\"\n", entry.file.c_str(), mode ? "thorough" : "default",
                       text.c_str());
        }
      }
      set.reads[mode] += read[mode];
      set.falseReads[mode] += wrong;
      set.seconds[mode] += result.seconds;
      if (!entry.text.empty()) {
        size.reads[mode] += read[mode];
        size.falseReads[mode] += wrong;
      }
    }
    if (entry.set == "published") readOriginals[entry.file] = read;
    if (entry.set == "enlarged") {
      const auto original = readOriginals.find(entry.original);
      for (int mode = 0; mode < 2; ++mode) {
        if (original != readOriginals.end() && original->second[mode] && !read[mode]) ++enlargedMissedWithOriginalRead[mode];
      }
    }
    if (std::getenv("DM_PHOTO_BENCH_VERBOSE") != nullptr) {
      std::printf("%s\t%d\t%d\n", entry.file.c_str(), read[0] ? 1 : 0, read[1] ? 1 : 0);
    }
  }
  std::printf("Read counts (library, 8-bit grey DIBs of the pictures written; \"random\" holds no symbol)\n\n");
  std::printf("| set | part | pictures | default passes | thorough | false reads default/thorough | ms per picture default/thorough |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const auto& [key, t] : bySet) {
    std::printf("| %s | %s | %d | %d | %d | %d / %d | %.1f / %.1f |\n", key.first.c_str(), key.second.c_str(), t.pictures,
                t.reads[0], t.reads[1], t.falseReads[0], t.falseReads[1], 1000 * t.seconds[0] / t.pictures,
                1000 * t.seconds[1] / t.pictures);
  }
  std::printf("\nEnlarged pictures missed whose original was read: default %d, thorough %d\n",
              enlargedMissedWithOriginalRead[0], enlargedMissedWithOriginalRead[1]);
  std::printf("\n| module px | pictures with a symbol | default passes | thorough |\n|---|---|---|---|\n");
  for (const char* bucket : {"2", "3", "4", "5-6", "7-10", "11-15", "16-20", "21-30", "31-120"}) {
    const auto found = bySize.find(bucket);
    if (found == bySize.end()) continue;
    std::printf("| %s | %d | %d | %d |\n", bucket, found->second.pictures, found->second.reads[0], found->second.reads[1]);
  }
  std::printf("\n");
}

// ---------------------------------------------------------------------------------------------
// Cost on printed pages

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void CostTable(int rounds) {
  std::printf("Cost on A4 form pages: median ms of %d rounds, default passes and thorough search taken in alternation\n\n",
              rounds);
  std::printf("| dpi | page | symbol | depth | default ms | thorough ms | ratio | reads default/thorough | false reads |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  std::map<std::string, std::vector<double>> ratios;
  std::mt19937 random(77);
  for (const std::uint32_t dpi : {300u, 200u}) {
    for (const FormKind kind : {FormKind::kPlain, FormKind::kTables, FormKind::kBusy}) {
      for (const bool withSymbol : {false, true}) {
        Picture inks = MakeFormInks(kind, dpi, 11 + static_cast<std::uint32_t>(kind));
        std::string text;
        if (withSymbol) {
          const auto symbol = MakeSymbol(random, 24);
          if (symbol) {
            text = symbol->text;
            const double pitch = dpi == 300 ? 6 : 4;
            DrawSymbol(inks, symbol->grid, pitch, 0, inks.width() * 0.8, inks.height() * 0.12, kPrintInk);
          }
        }
        const ColourPicture colour = ColourForm(inks, kind, 5);
        const Picture grey = colour.Grey();
        for (const int depth : {1, 8, 24}) {
          const std::vector<std::uint8_t> dib =
              depth == 1 ? BuildDib(grey, DibFormat::kOneBitEntry0White)
              : depth == 8 ? BuildDib(grey, DibFormat::kGrey8)
                           : BuildRgbDib(colour.width, colour.height, [&](std::uint32_t x, std::uint32_t y) { return colour.At(x, y); });
          std::vector<double> usual, thorough;
          int reads[2] = {0, 0}, wrong = 0;
          for (int r = 0; r < rounds; ++r) {
            for (int mode = 0; mode < 2; ++mode) {
              const ScanResult result = ScanDib(dib, mode == 1);
              (mode ? thorough : usual).push_back(result.seconds);
              if (r == 0) {
                for (const std::string& t : result.texts) (t == text && !text.empty() ? reads[mode] : wrong) += 1;
              }
            }
          }
          const double u = Median(usual), t = Median(thorough);
          ratios[std::to_string(dpi) + " dpi"].push_back(t / u);
          std::printf("| %u | %s | %s | %d | %.1f | %.1f | %.1f | %d / %d | %d |\n", dpi, FormKindName(kind),
                      withSymbol ? "yes" : "no", depth, 1000 * u, 1000 * t, t / u, reads[0], reads[1], wrong);
          std::fflush(stdout);
        }
      }
    }
  }
  std::printf("\n| pages | median thorough/default ratio | largest |\n|---|---|---|\n");
  for (const auto& [name, values] : ratios) {
    std::printf("| %s | %.1f | %.1f |\n", name.c_str(), Median(values), *std::max_element(values.begin(), values.end()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = "photo-set";
  int count = 30;
  int rounds = 5;
  bool cost = true, scan = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) folder = argv[++i];
    else if (arg == "--count" && i + 1 < argc) count = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--no-cost") cost = false;
    else if (arg == "--no-scan") scan = false;
    else {
      std::fprintf(stderr, "usage: %s [--out FOLDER] [--count N] [--rounds R] [--no-cost] [--no-scan]\n", argv[0]);
      return 2;
    }
  }
  if (scan) {
    const std::vector<Entry> entries = MakeSets(count);
    fs::create_directories(folder);
    FILE* manifest = std::fopen((folder / "manifest.tsv").string().c_str(), "w");
    if (manifest == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", (folder / "manifest.tsv").string().c_str());
      return 1;
    }
    std::fprintf(manifest, "file\tset\tpart\tmodule_px\toriginal\ttext\n");
    for (const Entry& entry : entries) {
      if (!WritePng(folder / entry.file, entry.picture)) {
        std::fprintf(stderr, "cannot write %s\n", entry.file.c_str());
        return 1;
      }
      std::fprintf(manifest, "%s\t%s\t%s\t%.1f\t%s\t%s\n", entry.file.c_str(), entry.set.c_str(), entry.part.c_str(),
                   entry.modulePixels, entry.original.c_str(), entry.text.empty() ? "-" : entry.text.c_str());
    }
    std::fclose(manifest);
    std::printf("%zu pictures and manifest.tsv in %s\n\n", entries.size(), folder.string().c_str());
    ScanSets(entries);
  }
  if (cost) CostTable(rounds);
  return 0;
}
