/*
 * Renders a module grid as a grey picture through a projective map, adds one kind of damage chosen
 * by the Degradation value, and picks test symbols from a fixed list of sizes. RenderDegraded
 * turns the symbol's corners, tilts them if the kind is kSlanted, and places them. It then builds
 * the unit-square-to-quadrilateral homography and its inverse, and supersamples each pixel by
 * mapping points back into grid cells. Blur, a lighting gradient, noise with block compression, or
 * inversion runs afterwards as a separate pass. All randomness comes from Mersenne Twisters seeded
 * from the seed, so each seed repeats its picture.
 */
#include "support/degraded_symbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>


namespace dmreader::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A projective map of the plane as a 3x3 matrix (last entry 1 before inversion).
struct Homography {
  // Row-major: m[0..2] give x, m[3..5] give y, m[6..8] the divisor w.
  std::array<double, 9> m{};
  std::array<double, 2> Map(double x, double y) const {
    const double w = m[6] * x + m[7] * y + m[8];
    return {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
  }
  // Returns the adjugate, not the true inverse: the two differ only by the determinant as a common
  // factor, which cancels in Map's division by w.
  Homography Inverse() const {
    Homography r;
    const auto& a = m;
    r.m = {a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
           a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
           a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
    return r;
  }
};

// The unit square onto the quadrilateral q[0..3] ((0,0), (1,0), (1,1), (0,1) in that order).
Homography SquareTo(const std::array<std::array<double, 2>, 4>& q) {
  // sx and sy vanish when q is a parallelogram, so g = h = 0 and the map is affine; otherwise g
  // and h are the perspective terms solved with determinant den.
  const double sx = q[0][0] - q[1][0] + q[2][0] - q[3][0];
  const double sy = q[0][1] - q[1][1] + q[2][1] - q[3][1];
  const double dx1 = q[1][0] - q[2][0], dx2 = q[3][0] - q[2][0];
  const double dy1 = q[1][1] - q[2][1], dy2 = q[3][1] - q[2][1];
  const double den = dx1 * dy2 - dx2 * dy1;
  const double g = (sx * dy2 - dx2 * sy) / den;
  const double h = (dx1 * sy - sx * dy1) / den;
  Homography H;
  // Checked on a corner: (0,0) gives q[0] from the third column, and (1,0) gives (q1 - q0 + g q1 +
  // q0) / (g + 1) = q1.
  H.m = {q[1][0] - q[0][0] + g * q[1][0], q[3][0] - q[0][0] + h * q[3][0], q[0][0],
         q[1][1] - q[0][1] + g * q[1][1], q[3][1] - q[0][1] + h * q[3][1], q[0][1],
         g, h, 1};
  return H;
}

void GaussianBlur(Picture& picture, double sigma) {
  // The kernel reaches three sigmas each side: sigma 1.5 gives radius ceil(4.5) = 5 and 11 taps,
  // normalised below so flat areas keep their level.
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
  double total = 0;
  for (int k = -radius; k <= radius; ++k) {
    total += kernel[static_cast<std::size_t>(k + radius)] = std::exp(-k * k / (2 * sigma * sigma));
  }
  for (double& weight : kernel) weight /= total;
  const int w = static_cast<int>(picture.width());
  const int h = static_cast<int>(picture.height());
  // Separable blur: a horizontal pass into doubles, then a vertical pass over them, so rounding
  // happens once; both passes repeat the edge pixel through clamp.
  std::vector<double> across(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        const int sx = std::clamp(x + k, 0, w - 1);
        sum += kernel[static_cast<std::size_t>(k + radius)] * picture.At(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(y));
      }
      across[static_cast<std::size_t>(y) * w + x] = sum;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        const int sy = std::clamp(y + k, 0, h - 1);
        sum += kernel[static_cast<std::size_t>(k + radius)] * across[static_cast<std::size_t>(sy) * w + x];
      }
      picture.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                  static_cast<std::uint8_t>(std::clamp(sum + 0.5, 0.0, 255.0)));
    }
  }
}

// Rounds to nearest and saturates to 0..255 before narrowing, so overshoot from noise or the
// transform cannot wrap.
std::uint8_t Clamp(double level) { return static_cast<std::uint8_t>(std::clamp(level + 0.5, 0.0, 255.0)); }

}  // namespace

const char* DegradationName(Degradation kind) {
  switch (kind) {
    case Degradation::kTurnedTwoPixels: return "turned, 2 px/module";
    case Degradation::kTurnedThreePixels: return "turned, 3 px/module";
    case Degradation::kBlurred: return "blurred (sigma 1/2 module)";
    case Degradation::kLowContrast: return "low contrast";
    case Degradation::kUnevenLight: return "uneven light";
    case Degradation::kSlanted: return "slanted up to 20 deg";
    case Degradation::kNoisyCompressed: return "noise + block compression";
    case Degradation::kDarkSurroundings: return "dark surroundings";
    case Degradation::kLightOnDark: return "light on dark";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

// Works in place on whole 8x8 tiles only; a right or bottom strip narrower than 8 pixels is left
// as it was.
void CompressBlocks(Picture& picture) {
  // The luminance quantisation table of baseline compression at quality 50.
  static constexpr int kTable[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                     14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                     18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                     49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  double basis[8][8];
  for (int k = 0; k < 8; ++k) {
    for (int n = 0; n < 8; ++n) {
      // Orthonormal DCT-II basis, with row 0 scaled by sqrt(1/8) and the others by 1/2, so its
      // transpose is its inverse and one table serves both directions.
      basis[k][n] = (k == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * n + 1) * k * kPi / 16);
    }
  }
  for (std::uint32_t by = 0; by + 8 <= picture.height(); by += 8) {
    for (std::uint32_t bx = 0; bx + 8 <= picture.width(); bx += 8) {
      double block[8][8], coefficient[8][8], temp[8][8];
      for (int y = 0; y < 8; ++y) {
        // Levels are centred on zero by subtracting 128, and shifted back on output.
        for (int x = 0; x < 8; ++x) block[y][x] = picture.At(bx + x, by + y) - 128.0;
      }
      // Forward transform in two 1-D passes, down columns then along rows; each coefficient is
      // then rounded to a multiple of its step, e.g. 37 with step 16 becomes 32.
      for (int v = 0; v < 8; ++v) {
        for (int x = 0; x < 8; ++x) {
          double sum = 0;
          for (int y = 0; y < 8; ++y) sum += basis[v][y] * block[y][x];
          temp[v][x] = sum;
        }
      }
      for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
          double sum = 0;
          for (int x = 0; x < 8; ++x) sum += basis[u][x] * temp[v][x];
          const int q = kTable[v * 8 + u];
          coefficient[v][u] = std::round(sum / q) * q;
        }
      }
      // Inverse transform with the transposed basis, columns then rows.
      for (int y = 0; y < 8; ++y) {
        for (int u = 0; u < 8; ++u) {
          double sum = 0;
          for (int v = 0; v < 8; ++v) sum += basis[v][y] * coefficient[v][u];
          temp[y][u] = sum;
        }
      }
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          double sum = 0;
          for (int u = 0; u < 8; ++u) sum += basis[u][x] * temp[y][u];
          picture.Set(bx + x, by + y, Clamp(sum + 128.0));
        }
      }
    }
  }
}

Picture RenderDegraded(const ModuleGrid& grid, Degradation kind, std::uint32_t seed,
                       std::array<PointXY, 4>* corners) {
  // Mixing kind into the seed gives each degradation its own random stream for the same seed.
  std::mt19937 random(seed * 2654435761u + static_cast<std::uint32_t>(kind));
  auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };

  // Two pixels per module only for kTurnedTwoPixels, three for every other kind.
  const double pitch = kind == Degradation::kTurnedTwoPixels ? 2.0 : 3.0;
  const double turn = uniform(0, 45) * kPi / 180;
  double dark = 20, light = 240;
  if (kind == Degradation::kLowContrast) {
    dark = uniform(120, 140);
    light = uniform(200, 215);
  }
  // The symbol as a flat square in space, centred on the origin, turned in its plane, then tilted
  // about an axis in the plane and seen through a pinhole.
  const double width = grid.columns() * pitch;
  const double height = grid.rows() * pitch;
  const double tilt = kind == Degradation::kSlanted ? uniform(10, 20) * kPi / 180 : 0;
  const double axis = uniform(0, kPi);
  // Distance three times the larger side keeps perspective mild: a corner raised by z shrinks by
  // distance / (distance + z), e.g. z = 10 at distance 90 gives 0.9.
  const double distance = 3 * std::max(width, height);
  std::array<std::array<double, 2>, 4> quad;
  const double flatCorners[4][2] = {{-width / 2, -height / 2}, {width / 2, -height / 2}, {width / 2, height / 2}, {-width / 2, height / 2}};
  for (int c = 0; c < 4; ++c) {
    const double x = flatCorners[c][0] * std::cos(turn) - flatCorners[c][1] * std::sin(turn);
    const double y = flatCorners[c][0] * std::sin(turn) + flatCorners[c][1] * std::cos(turn);
    // Height above the picture plane from the tilt about the axis direction.
    const double across = -x * std::sin(axis) + y * std::cos(axis);
    const double z = across * std::sin(tilt);
    // The point splits into parts along and across the axis; only the across part shrinks by
    // cos(tilt), then both rotate back to picture axes.
    const double along = x * std::cos(axis) + y * std::sin(axis);
    const double flat = across * std::cos(tilt);
    const double px = along * std::cos(axis) - flat * std::sin(axis);
    const double py = along * std::sin(axis) + flat * std::cos(axis);
    const double scale = distance / (distance + z);
    quad[c] = {px * scale, py * scale};
  }
  // Bounding box of the projected corners, used to place the symbol and to size the picture.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (const auto& q : quad) {
    left = std::min(left, q[0]);
    right = std::max(right, q[0]);
    top = std::min(top, q[1]);
    bottom = std::max(bottom, q[1]);
  }
  // A five-module margin plus a random shift of up to 6 pixels; the extra 8 pixels in the size
  // keep the far side at least margin + 2 from the edge.
  const double margin = 5 * pitch;
  const double shiftX = margin - left + uniform(0, 6);
  const double shiftY = margin - top + uniform(0, 6);
  for (auto& q : quad) {
    q[0] += shiftX;
    q[1] += shiftY;
  }
  Picture picture(static_cast<std::uint32_t>(right - left + 2 * margin + 8),
                  static_cast<std::uint32_t>(bottom - top + 2 * margin + 8));
  // Corners are reported after the shift and before any later pass, in flatCorners order, starting
  // at the unturned top-left.
  if (corners != nullptr) {
    for (int c = 0; c < 4; ++c) (*corners)[static_cast<std::size_t>(c)] = {quad[static_cast<std::size_t>(c)][0], quad[static_cast<std::size_t>(c)][1]};
  }
  // toPicture takes (u, v) in the unit square into the picture; its inverse finds the module under
  // each sample.
  const Homography toPicture = SquareTo(quad);
  const Homography toSymbol = toPicture.Inverse();

  // Each pixel is the mean of 4x4 points spread over it.
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) {
      double sum = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Sample offsets within the pixel are 0.125, 0.375, 0.625 and 0.875 on each axis.
          const auto [u, v] = toSymbol.Map(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
          const double column = u * grid.columns();
          const double row = v * grid.rows();
          bool isDark = false;
          // Samples outside the grid are light, except that kDarkSurroundings makes them dark
          // beyond one module: column -0.5 stays light, -1.5 turns dark.
          if (column >= 0 && row >= 0 && column < grid.columns() && row < grid.rows()) {
            isDark = grid.IsDark(static_cast<int>(row), static_cast<int>(column));
          } else if (kind == Degradation::kDarkSurroundings) {
            isDark = column < -1 || row < -1 || column >= grid.columns() + 1 || row >= grid.rows() + 1;
          }
          sum += isDark ? dark : light;
        }
      }
      picture.Set(x, y, Clamp(sum / 16));
    }
  }

  switch (kind) {
    case Degradation::kBlurred:
      // Sigma is half a module, 1.5 pixels here since pitch is 3.
      GaussianBlur(picture, pitch / 2);
      break;
    case Degradation::kUnevenLight: {
      const double direction = uniform(0, 2 * kPi);
      const double dx = std::cos(direction), dy = std::sin(direction);
      const double span = std::fabs(dx) * picture.width() + std::fabs(dy) * picture.height();
      // origin and span take the smallest and full range of the projection over the picture, so
      // position is 0 at the unchanged corner and 1 opposite, where levels fall to 45 percent; for
      // direction pi, dx = -1 and origin = -width, so position is 1 at x = 0.
      const double origin = std::min(0.0, dx * picture.width()) + std::min(0.0, dy * picture.height());
      for (std::uint32_t y = 0; y < picture.height(); ++y) {
        for (std::uint32_t x = 0; x < picture.width(); ++x) {
          const double position = (dx * x + dy * y - origin) / span;  // 0..1 across
          picture.Set(x, y, Clamp(picture.At(x, y) * (1.0 - 0.55 * position)));
        }
      }
      break;
    }
    case Degradation::kNoisyCompressed: {
      // Noise draws from the same generator after the geometry, so it repeats per seed too;
      // compression then runs on the noisy levels.
      std::normal_distribution<double> noise(0, 10);
      for (std::uint32_t y = 0; y < picture.height(); ++y) {
        for (std::uint32_t x = 0; x < picture.width(); ++x) picture.Set(x, y, Clamp(picture.At(x, y) + noise(random)));
      }
      CompressBlocks(picture);
      break;
    }
    case Degradation::kLightOnDark:
      // Inverts every pixel, margins included, so the ground around the symbol turns dark as well.
      for (std::uint32_t y = 0; y < picture.height(); ++y) {
        for (std::uint32_t x = 0; x < picture.width(); ++x) picture.Set(x, y, static_cast<std::uint8_t>(255 - picture.At(x, y)));
      }
      break;
    default:
      break;
  }
  return picture;
}

SetSymbol MakeSetSymbol(std::uint32_t seed) {
  // Rows, columns and data codewords (this file also serves test programs that see only the
  // library's public header).
  static constexpr int kSizes[][3] = {{10, 10, 3},  {12, 12, 5},  {14, 14, 8},  {16, 16, 12}, {18, 18, 18},
                                      {20, 20, 22}, {22, 22, 30}, {24, 24, 36}, {26, 26, 44}, {32, 32, 62},
                                      {36, 36, 86}, {8, 18, 5},   {12, 26, 16}, {16, 36, 32}};
  std::mt19937 random(seed * 40503u + 17u);
  // A separately mixed seed picks one of the 14 sizes by modulo.
  const auto& size = kSizes[random() % std::size(kSizes)];
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Tries lengths from one below the size's data codeword count down to 1, keeping the first text
  // the encoder accepts.
  for (int length = size[2] - 1; length >= 1; --length) {
    std::string text;
    // The letter stream restarts from seed for each length, so every shorter try is a prefix of
    // the longer one.
    std::mt19937 letters(seed);
    for (int i = 0; i < length; ++i) text += kCharacters[letters() % (sizeof kCharacters - 1)];
    if (std::optional<DmtxwriteSymbol> symbol = GenerateWithDmtxwrite(text, size[0], size[1], Encodation::kAscii)) {
      return {symbol->grid, text};
    }
  }
  // No length was accepted: a value-initialised SetSymbol with empty text.
  return {};
}

}  // namespace dmreader::test
