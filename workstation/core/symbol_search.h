#pragma once
// The search for DataMatrix symbols on a page image, as the workflow drives it. The symbol reader
// library lives outside the core: the page-image adapter opens it at run time and implements this
// seam over the images it holds. A form may carry its identifier as a symbol beside the printed
// zone; a symbol's corners also tell how the sheet went through the feeder.

#include <array>
#include <string>
#include <vector>

namespace wexa {

struct SymbolCorner {
  int x = 0;  // pixels from the left of the page image
  int y = 0;  // pixels from the top
};

struct FoundSymbol {
  std::string text;  // the decoded bytes, as the symbol holds them
  // Corners 1 to 4, clockwise as seen on the page; corner 4 is where the symbol's two solid edges
  // meet (bottom left on an upright symbol, ISO/IEC 16022 finder pattern).
  std::array<SymbolCorner, 4> corners{};
};

struct SymbolSearchResult {
  // False when the reader cannot be used (its library is missing); problem then says why, naming
  // the file looked for.
  bool available = true;
  std::string problem;
  std::vector<FoundSymbol> symbols;
};

class SymbolSearch {
 public:
  virtual ~SymbolSearch() = default;
  // Searches the whole image for symbols. Errors of the image itself (no such id) raise.
  virtual SymbolSearchResult FindSymbols(int imageId) = 0;
  // Turns the image by 180 degrees in place: a sheet fed upside down becomes upright.
  virtual void TurnUpsideDown(int imageId) = 0;
};

// No reader attached: every search reports the reader as unavailable.
class NoSymbolSearch final : public SymbolSearch {
 public:
  SymbolSearchResult FindSymbols(int) override { return {false, "No symbol reader is attached.", {}}; }
  void TurnUpsideDown(int) override {}
};

}  // namespace wexa
