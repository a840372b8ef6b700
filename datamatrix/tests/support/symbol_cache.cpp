/*
 * Keeps encoder results as text files in one folder. Each entry is named by a 64-bit FNV-1a hash
 * of its request, and each per-scope request list by a hash of its scope. An entry records the
 * request line, then either "refused" or the grid size, one hex line per row and the codewords.
 * ParseEntry rejects a file whose first line is not exactly the request, so the hash only finds
 * the file and never decides the match. All files are written under a temporary name that combines
 * the process id with a counter, then renamed over the final name. Request lists live in lists_
 * and are rewritten whole whenever they gain a request; RequestListComplete reads the list back
 * and tries Read on every request named on it.
 */
#include "support/symbol_cache.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace dmreader::test {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// FNV-1a, 64 bits: stable across compilers and platforms, unlike std::hash, so that the Linux run
// and the Windows run name an entry alike.
std::string StableHash(const std::string& text) {
  // The standard FNV-1a 64-bit offset basis; each byte is xored in, then multiplied by the FNV
  // prime.
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char ch : text) {
    hash ^= ch;
    hash *= 1099511628211ULL;
  }
  std::string hex(16, '0');
  // Fills the digits from last to first, lowest nibble into the last place, so the result is
  // always 16 lowercase digits with leading zeros.
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = kHexDigits[hash & 0xF];
  return hex;
}

std::string EntryName(const std::string& request) { return StableHash(request) + ".symbol"; }
std::string ListName(const std::string& scope) { return StableHash(scope) + ".requests"; }

// Only lowercase digits are accepted, matching kHexDigits; uppercase reads as invalid.
int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// A grid row as hexadecimal digits, four modules each, the first module in the top bit.
std::string HexRow(const ModuleGrid& grid, int row) {
  std::string hex;
  // Each group of four modules becomes one digit. With 10 columns and dark modules 0, 3 and 9, the
  // groups are 1001, 0000 and 0100, giving "904"; columns past the end pad with 0.
  for (int c = 0; c < grid.columns(); c += 4) {
    int nibble = 0;
    for (int b = 0; b < 4; ++b) {
      nibble <<= 1;
      if (c + b < grid.columns() && grid.IsDark(row, c + b)) nibble |= 1;
    }
    hex += kHexDigits[nibble];
  }
  return hex;
}

bool ReadHexRow(const std::string& hex, int row, ModuleGrid& grid) {
  // A row needs exactly ceil(columns / 4) digits; the padding bits in the last digit are ignored.
  if (hex.size() != static_cast<std::size_t>((grid.columns() + 3) / 4)) return false;
  for (int c = 0; c < grid.columns(); ++c) {
    const int nibble = HexValue(hex[static_cast<std::size_t>(c / 4)]);
    if (nibble < 0) return false;
    grid.SetDark(row, c, ((nibble >> (3 - c % 4)) & 1) != 0);
  }
  return true;
}

std::string EntryText(const std::string& request, const CachedResult& result) {
  std::ostringstream text;
  text << "request " << request << '\n';
  // A refused entry is the request line plus "refused" and nothing more.
  if (!result.symbol) {
    text << "refused\n";
    return text.str();
  }
  const ModuleGrid& grid = result.symbol->grid;
  text << "grid " << grid.rows() << ' ' << grid.columns() << '\n';
  for (int r = 0; r < grid.rows(); ++r) text << HexRow(grid, r) << '\n';
  text << "codewords " << result.symbol->codewords.size();
  for (int codeword : result.symbol->codewords) text << ' ' << codeword;
  text << '\n';
  return text.str();
}

std::optional<CachedResult> ParseEntry(std::istream& in, const std::string& request) {
  std::string line;
  if (!std::getline(in, line) || line != "request " + request) return std::nullopt;
  std::string kind;
  if (!(in >> kind)) return std::nullopt;
  // A refused entry reads as a result with no symbol, which is distinct from nullopt, meaning no
  // usable entry.
  if (kind == "refused") return CachedResult{};
  int rows = 0;
  int columns = 0;
  // Grid sizes are limited to 1 to 1000, so a corrupt file cannot demand a huge allocation.
  if (kind != "grid" || !(in >> rows >> columns) || rows <= 0 || columns <= 0 ||
      rows > 1000 || columns > 1000) {
    return std::nullopt;
  }
  DmtxwriteSymbol symbol{ModuleGrid(rows, columns), {}};
  for (int r = 0; r < rows; ++r) {
    std::string hex;
    if (!(in >> hex) || !ReadHexRow(hex, r, symbol.grid)) return std::nullopt;
  }
  std::size_t count = 0;
  // At most 10000 codewords; a file cut short fails on the first extraction that finds no number.
  // Anything after the last codeword is not checked.
  if (!(in >> kind) || kind != "codewords" || !(in >> count) || count > 10000) return std::nullopt;
  symbol.codewords.resize(count);
  for (int& codeword : symbol.codewords) {
    if (!(in >> codeword)) return std::nullopt;
  }
  return CachedResult{std::move(symbol)};
}

std::string UniqueSuffix() {
  // An atomic counter shared by all threads, combined with the process id, gives concurrent
  // writers in other threads or processes different temporary names.
  static std::atomic<unsigned> serial{0};
#if defined(_WIN32)
  const long process = _getpid();
#else
  const long process = static_cast<long>(getpid());
#endif
  return ".part-" + std::to_string(process) + "-" + std::to_string(++serial);
}

}  // namespace

// Two lowercase digits per byte, high nibble first; the bytes 0x00 and 0xFF give "00ff".
std::string HexOfBytes(const std::string& bytes) {
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (unsigned char byte : bytes) {
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0xF];
  }
  return hex;
}

SymbolCache::SymbolCache(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ignored;
  // Errors are ignored here; a folder that cannot be made shows up later as failed reads and
  // writes.
  std::filesystem::create_directories(folder_, ignored);
}

std::optional<CachedResult> SymbolCache::Read(const std::string& request) const {
  // Binary mode, as in writing, so both platforms read the same '\n'-separated bytes.
  std::ifstream in(folder_ / EntryName(request), std::ios::binary);
  if (!in) return std::nullopt;
  return ParseEntry(in, request);
}

bool SymbolCache::Write(const std::string& request, const CachedResult& result) const {
  return WriteFile(folder_ / EntryName(request), EntryText(request, result));
}

bool SymbolCache::WriteFile(const std::filesystem::path& path, const std::string& text) const {
  std::filesystem::path aside = path;
  // The temporary file sits beside the target in the same folder, so the rename stays within one
  // directory.
  aside += UniqueSuffix();
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // Checking the stream after close also catches errors that only surface when the buffer is
    // flushed.
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(aside, ignored);
      return false;
    }
  }
  std::error_code error;
  // The rename replaces any existing entry, so readers see either the old file or the new one
  // whole.
  std::filesystem::rename(aside, path, error);
  if (error) std::filesystem::remove(aside, error);
  return !error;
}

void SymbolCache::StartRequestList(const std::string& scope) {
  // try_emplace keeps an existing list, so starting a scope twice does not drop the requests
  // already recorded.
  lists_.try_emplace(scope);
  WriteRequestList(scope);
}

void SymbolCache::AddToRequestList(const std::string& scope, const std::string& request) {
  // operator[] creates the scope if it was never started. The file is rewritten only when the
  // request is new, so repeated requests cost no write.
  if (lists_[scope].insert(request).second) WriteRequestList(scope);
}

void SymbolCache::WriteRequestList(const std::string& scope) const {
  // RequestListComplete checks this first line against its own scope.
  std::string text = "scope " + scope + "\n";
  if (auto found = lists_.find(scope); found != lists_.end()) {
    for (const std::string& request : found->second) text += request + "\n";
  }
  WriteFile(folder_ / ListName(scope), text);
}

bool SymbolCache::RequestListComplete(const std::string& scope) const {
  std::ifstream in(folder_ / ListName(scope), std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != "scope " + scope) return false;
  // Every entry is read whole: one that is missing, cut short or another request's makes the
  // test skip rather than fail on a symbol it cannot have.
  while (std::getline(in, line)) {
    // Empty lines are skipped, so a list with no requests counts as complete.
    if (!line.empty() && !Read(line)) return false;
  }
  return true;
}

}  // namespace dmreader::test
