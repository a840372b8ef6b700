#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bilevel_page.h"
#include "core/symbol_search.h"

namespace wexa::adapters {

// The DataMatrix reader lumobar.dmreader, opened at run time by its file name and never linked:
// the workstation runs without it, reading identifiers by OCR alone. Pages reach it as packed
// 1-bit DIBs (top-down, entry 0 white, entry 1 black), searched whole with the library's default
// passes; a page on which they find nothing is searched once more with the thorough search.
class SymbolReaderLibrary {
 public:
  static constexpr const char* kFileName = "lumobar.dmreader.so";

  // The files tried in order: beside the program, in the installation's library folder (relative
  // to the program's folder), the plain name through the system's library search path, and the
  // build tree's library.
  static std::vector<std::string> DefaultCandidates();

  explicit SymbolReaderLibrary(std::vector<std::string> candidates = DefaultCandidates());
  ~SymbolReaderLibrary();
  SymbolReaderLibrary(const SymbolReaderLibrary&) = delete;
  SymbolReaderLibrary& operator=(const SymbolReaderLibrary&) = delete;

  // Opens the first candidate that loads and exports every function used; tried again on each
  // call until one does. False: Problem() says why, naming the files looked for.
  bool Open();
  const std::string& Problem() const { return problem_; }
  // The file that was opened; empty before.
  const std::string& OpenedFile() const { return opened_; }

  // Every symbol on the page. Throws std::runtime_error when the library is not open or reports
  // a failure status.
  std::vector<FoundSymbol> Read(const BilevelPage& page);

 private:
  struct Exports;
  std::vector<std::string> candidates_;
  std::unique_ptr<Exports> exports_;
  std::string problem_;
  std::string opened_;
  std::vector<std::uint8_t> dib_;
};

// The page as a packed 1-bit DIB: 40-byte header, two palette entries, rows top-down, padded to
// four bytes.
std::vector<std::uint8_t> PackedDibOfPage(const BilevelPage& page);

}  // namespace wexa::adapters
