/*
 * Loads the DataMatrix reader library at run time and reads symbols from a page through it. Open
 * walks the candidate files, keeps the first that loads, exports every required function and
 * yields a scanner, and stores these in Exports. Read then packs the page as a 1-bit DIB with
 * PackedDibOfPage, hands it to the scanner, scans, and copies out each result's text and four
 * corners. Read needs a successful Open first; the library, its scanner and the DIB buffer live as
 * long as the SymbolReaderLibrary.
 */
#include "symbol_reader_library.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

#include "lumobar_dmreader.h"

namespace wexa::adapters {

namespace {

// Empty when /proc/self/exe cannot be read, so DefaultCandidates then leaves out both
// folder-relative candidates.
std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

// Least significant byte first: 40 written with 4 bytes gives 28 00 00 00.
void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Owns the loaded library and the scanner made from it; setSearchOptions may stay null, every
// other function pointer is set whenever an Exports is kept.
struct SymbolReaderLibrary::Exports {
  void* handle = nullptr;
  BarScanner* scanner = nullptr;
  decltype(&LUMOBARDMREADER_NewBarScanner) newBarScanner = nullptr;
  decltype(&LUMOBARDMREADER_FreeBarScanner) freeBarScanner = nullptr;
  decltype(&LUMOBARDMREADER_SetDibSource) setDibSource = nullptr;
  decltype(&LUMOBARDMREADER_ScanBar) scanBar = nullptr;
  decltype(&LUMOBARDMREADER_GetBarcodeCount) getBarcodeCount = nullptr;
  decltype(&LUMOBARDMREADER_GetBarcode) getBarcode = nullptr;
  decltype(&LUMOBARDMREADER_SetSearchOptions) setSearchOptions = nullptr;  // optional

  // The scanner is freed before dlclose, since freeBarScanner is code inside the library being
  // closed.
  ~Exports() {
    if (scanner) freeBarScanner(scanner);
    if (handle) dlclose(handle);
  }
};

std::vector<std::string> SymbolReaderLibrary::DefaultCandidates() {
  std::vector<std::string> candidates;
  const auto folder = ProgramFolder();
  if (!folder.empty()) {
    candidates.push_back((folder / kFileName).string());
    candidates.push_back((folder / WEXA_READER_FROM_PROGRAM / kFileName).lexically_normal().string());
  }
  candidates.push_back(kFileName);
  candidates.push_back(WEXA_READER_BUILD_FILE);
  return candidates;
}

SymbolReaderLibrary::SymbolReaderLibrary(std::vector<std::string> candidates) : candidates_(std::move(candidates)) {}

SymbolReaderLibrary::~SymbolReaderLibrary() = default;

bool SymbolReaderLibrary::Open() {
  // Once a library is open, later calls keep it and try nothing else.
  if (exports_) return true;
  std::string tried;
  for (const auto& file : candidates_) {
    tried += (tried.empty() ? "" : ", ") + file;
    // RTLD_NOW resolves all of the library's own references at load, so a library with a missing
    // dependency fails here and the next candidate is tried.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) continue;
    auto exports = std::make_unique<Exports>();
    exports->handle = handle;
    bool complete = true;
    // Every function is resolved even after one is missing; `complete` stays false if any is
    // absent.
    auto resolve = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      complete = complete && function != nullptr;
    };
    resolve(exports->newBarScanner, "LUMOBARDMREADER_NewBarScanner");
    resolve(exports->freeBarScanner, "LUMOBARDMREADER_FreeBarScanner");
    resolve(exports->setDibSource, "LUMOBARDMREADER_SetDibSource");
    resolve(exports->scanBar, "LUMOBARDMREADER_ScanBar");
    resolve(exports->getBarcodeCount, "LUMOBARDMREADER_GetBarcodeCount");
    resolve(exports->getBarcode, "LUMOBARDMREADER_GetBarcode");
    // The unsaved Exports is destroyed on `continue`, which closes this handle.
    if (!complete) continue;  // not the reader, or an older one: the next candidate may do
    // May be null; Read then never attempts the thorough search.
    exports->setSearchOptions =
        reinterpret_cast<decltype(exports->setSearchOptions)>(dlsym(handle, "LUMOBARDMREADER_SetSearchOptions"));
    exports->scanner = exports->newBarScanner();
    // No scanner: this library is dropped (closed by the Exports destructor) and the next
    // candidate is tried.
    if (!exports->scanner) continue;
    exports_ = std::move(exports);
    opened_ = file;
    problem_.clear();
    return true;
  }
  // Reached only when no candidate worked; an empty candidate list gives an empty list of files
  // looked for.
  problem_ = std::string("The DataMatrix reader library ") + kFileName + " was not found (looked for " + tried + ").";
  return false;
}

std::vector<std::uint8_t> PackedDibOfPage(const BilevelPage& page) {
  // Rows padded to whole 32-bit words: width 100 gives (100 + 31) / 32 * 4 = 16 bytes.
  const std::uint32_t stride = (static_cast<std::uint32_t>(page.width) + 31) / 32 * 4;
  // The 40-byte info header plus two 4-byte palette entries, 48 bytes before the pixels.
  const std::size_t headerSize = 40 + 2 * 4;
  // Zero-filled, so the header fields left unset (compression, colours used) read 0 and palette
  // entry 1 stays black.
  std::vector<std::uint8_t> dib(headerSize + static_cast<std::size_t>(stride) * page.height, 0);
  std::uint8_t* header = dib.data();
  PutLittleEndian(header + 0, 40, 4);
  PutLittleEndian(header + 4, static_cast<std::uint32_t>(page.width), 4);
  PutLittleEndian(header + 8, static_cast<std::uint32_t>(-page.height), 4);  // top-down rows
  PutLittleEndian(header + 12, 1, 2);                                        // planes
  PutLittleEndian(header + 14, 1, 2);                                        // bits per pixel
  PutLittleEndian(header + 20, stride * static_cast<std::uint32_t>(page.height), 4);
  // Dots per inch to pixels per metre: 300 dpi gives 3000000 / 254 = 11811.
  const auto pixelsPerMetre = static_cast<std::uint32_t>(page.dpi * 10000 / 254);
  PutLittleEndian(header + 24, pixelsPerMetre, 4);
  PutLittleEndian(header + 28, pixelsPerMetre, 4);
  // Entry 0 white, entry 1 black: the page's own bit meaning.
  std::memset(header + 40, 0xff, 3);
  // Only the page's own row bytes are copied; the padding at the end of each DIB row stays zero.
  const auto rowBytes = static_cast<std::size_t>(page.stride());
  for (int y = 0; y < page.height; ++y) {
    std::memcpy(dib.data() + headerSize + static_cast<std::size_t>(y) * stride,
                page.bits.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  }
  return dib;
}

std::vector<FoundSymbol> SymbolReaderLibrary::Read(const BilevelPage& page) {
  if (!exports_) throw std::runtime_error("The DataMatrix reader library is not open.");
  if (page.empty()) return {};
  // Kept in a member so the buffer handed to setDibSource stays alive through the scan.
  dib_ = PackedDibOfPage(page);
  auto& e = *exports_;
  e.setDibSource(e.scanner, dib_.data());
  auto status = e.scanBar(e.scanner);
  if (status == LUMOBARDMREADER_STATUS_OK && e.getBarcodeCount(e.scanner) == 0 && e.setSearchOptions) {
    // Nothing found by the usual passes: a small, blurred or turned symbol may still be there, and
    // a symbol missed is a disagreement with the zone nobody sees. Only pages without any symbol
    // pay for the second, thorough search.
    e.setSearchOptions(e.scanner, LUMOBARDMREADER_SEARCH_THOROUGH);
    status = e.scanBar(e.scanner);
    // Back to the default passes so the next page starts without the thorough search.
    e.setSearchOptions(e.scanner, 0);
  }
  // The source is detached before a failure status is thrown, so the scanner never keeps a pointer
  // into dib_.
  e.setDibSource(e.scanner, nullptr);
  if (status != LUMOBARDMREADER_STATUS_OK)
    throw std::runtime_error("The DataMatrix reader failed with status " + std::to_string(status) + ".");
  std::vector<FoundSymbol> symbols;
  const int count = e.getBarcodeCount(e.scanner);
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = e.getBarcode(e.scanner, i);
    // A missing result is skipped, so fewer symbols than the count may come back.
    if (!result) continue;
    FoundSymbol symbol;
    // Bounded by the array's size, so a value that fills the array without a terminator is still
    // read within it.
    symbol.text.assign(result->value, strnlen(result->value, sizeof result->value));
    symbol.corners = {{{result->x1, result->y1}, {result->x2, result->y2}, {result->x3, result->y3},
                       {result->x4, result->y4}}};
    symbols.push_back(std::move(symbol));
  }
  return symbols;
}

}  // namespace wexa::adapters
