// dmsampleform: draws a sample A4 form page at 300 dpi carrying a DataMatrix symbol, for
// showing dmread at work without a scanner. The symbol's modules come from an encoder's
// hexadecimal module dump on standard input (as "zint --dump" prints it: one line a module row,
// hexadecimal digits, most significant bit the leftmost module).
//
//   zint -b 71 --dump -d "TEXT" | dmsampleform form.png

#include <bit>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "picture.h"
#include "png_encoder.h"

namespace {

using Modules = std::vector<std::vector<bool>>;

// The bottom row of an ECC200 symbol is solid dark, so its dark modules count the columns; the
// dump pads each row to whole hexadecimal digits.
Modules ParseDump(std::istream& in) {
  Modules rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<bool> row;
    for (const char ch : line) {
      if (std::isspace(static_cast<unsigned char>(ch))) continue;
      if (!std::isxdigit(static_cast<unsigned char>(ch))) throw std::runtime_error("not a module dump: " + line);
      const int digit = std::stoi(std::string(1, ch), nullptr, 16);
      for (int bit = 3; bit >= 0; --bit) row.push_back(((digit >> bit) & 1) != 0);
    }
    if (!row.empty()) rows.push_back(row);
  }
  if (rows.size() < 8) throw std::runtime_error("module dump has too few rows");
  std::size_t columns = 0;
  for (const bool dark : rows.back()) columns += dark ? 1 : 0;
  for (auto& row : rows) row.resize(columns);
  return rows;
}

void FillRectangle(dmread::Picture& page, int left, int top, int width, int height, std::uint8_t level) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) page.row(y)[x] = level;
}

// Boxes, rules and word-like blocks standing in for a printed court form, so that the reader has
// to pick the symbol out of other dark marks.
void DrawForm(dmread::Picture& page) {
  constexpr std::uint8_t kInk = 35;
  FillRectangle(page, 180, 180, 1500, 70, kInk);  // title bar
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int field = 0; field < 12; ++field) {
    const int top = 700 + field * 210;
    FillRectangle(page, 180, top, 2120, 4, kInk);        // box top
    FillRectangle(page, 180, top + 170, 2120, 4, kInk);  // box bottom
    FillRectangle(page, 180, top, 4, 174, kInk);
    FillRectangle(page, 2296, top, 4, 174, kInk);
    for (int x = 220; x < 1400;) {  // a label of word-like blocks
      const int word = 40 + static_cast<int>(next() % 120);
      FillRectangle(page, x, top + 30, word, 34, kInk);
      x += word + 24;
    }
  }
  FillRectangle(page, 180, 3300, 900, 4, kInk);  // signature line
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zint -b 71 --dump -d TEXT | dmsampleform OUTPUT.png\n";
    return 2;
  }
  try {
    const Modules modules = ParseDump(std::cin);
    dmread::Picture page;
    page.Allocate(2480, 3508, dmread::PixelKind::Grey);  // A4 at 300 dpi
    page.dpiX = page.dpiY = 300;
    FillRectangle(page, 0, 0, page.width, page.height, 246);  // slightly grey paper
    DrawForm(page);

    // Top right, 10 pixels (0.85 mm) a module, clear of the form's marks.
    constexpr int kModule = 10;
    const int columns = static_cast<int>(modules.front().size());
    const int left = 2300 - columns * kModule, top = 150;
    FillRectangle(page, left - 4 * kModule, top - 4 * kModule, (columns + 8) * kModule,
                  (static_cast<int>(modules.size()) + 8) * kModule, 246);
    for (std::size_t r = 0; r < modules.size(); ++r)
      for (int c = 0; c < columns; ++c)
        if (modules[r][c])
          FillRectangle(page, left + c * kModule, top + static_cast<int>(r) * kModule, kModule, kModule, 20);
    dmread::WritePng(argv[1], page);
  } catch (const std::exception& e) {
    std::cerr << "dmsampleform: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
