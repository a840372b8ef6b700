#pragma once

// Encoder results kept in a folder, so that a test program built for a machine where the encoders
// cannot run (Windows, under wine) reads exactly the symbols that the same tests generated on a
// machine where they can.
//
// Each request (the encoder's exact command and the data) is one file, named by a hash of the
// request text. The file repeats the request, and a file whose request differs reads as missing:
// a hash collision can never hand out another request's symbol. Besides the symbols, each test
// that ran with an encoder leaves the list of requests it made, so that the reading machine runs a
// test only when every symbol it will ask for is there.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "support/symbol_generator.h"

namespace dmreader::test {

// What an encoder answered: a symbol, or none when it refused the request.
struct CachedResult {
  std::optional<DmtxwriteSymbol> symbol;
};

class SymbolCache {
 public:
  explicit SymbolCache(std::filesystem::path folder);

  // Nothing when the folder holds no readable entry for exactly this request.
  std::optional<CachedResult> Read(const std::string& request) const;
  // Replaces the entry whole (written aside, then renamed), so concurrent test processes and
  // interrupted runs never leave a partial file under the entry's name.
  bool Write(const std::string& request, const CachedResult& result) const;

  // `scope` names one test and encoder. Starting it leaves an (empty) list even for a test that
  // makes no request; each request then extends the list.
  void StartRequestList(const std::string& scope);
  void AddToRequestList(const std::string& scope, const std::string& request);
  // True when the scope's list exists and every request on it has a readable entry.
  bool RequestListComplete(const std::string& scope) const;

 private:
  bool WriteFile(const std::filesystem::path& path, const std::string& text) const;
  void WriteRequestList(const std::string& scope) const;

  std::filesystem::path folder_;
  std::map<std::string, std::set<std::string>> lists_;  // scope -> its requests
};

// The data of a request as text: binary content (NUL, bytes 128-255) stays exact.
std::string HexOfBytes(const std::string& bytes);

}  // namespace dmreader::test
