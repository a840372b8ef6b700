// Identifier reading and filtering on any recognised text, court and pool captions; the same text
// as the decoded bytes of an identifier symbol found on a page.
//
// Input: byte 0 the recognition confidence (0..100 and beyond), then the recognised text, the
// court caption and the pool caption separated by 0x01 bytes (missing parts are empty).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/complete_identifier.h"
#include "core/identifier_reading.h"
#include "core/identifier_symbol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const float confidence = data[0] * 0.5f;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view parts[3];
  for (std::string_view& part : parts) {
    const std::size_t end = rest.find('\x01');
    part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const auto [raw, court, pool] = parts;

  int asked = 0;
  const auto first = wexa::ReadIdentifier(raw, court, pool, [&] {
    ++asked;
    return confidence;
  });
  if (asked > 1) std::abort();
  // The same text reads the same way every time.
  if (wexa::ReadIdentifier(raw, court, pool, [&] { return confidence; }) != first) std::abort();

  wexa::FiltOCR(raw);
  wexa::FilterOCR(raw, court, pool);
  wexa::SubstituteMisreadLetters(raw, confidence);
  wexa::InsertBlankAfterPool(raw, court, pool);

  // A symbol's text names a page only as a complete identifier of the batch, exactly as it stands.
  const wexa::FoundSymbol symbol{std::string(raw), {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};
  const auto fromSymbol = wexa::SymbolIdentifier(symbol, court, pool);
  if (fromSymbol && (*fromSymbol != raw || !wexa::IsCompleteIdentifier(*fromSymbol, court, pool, "1"))) std::abort();
  const auto naming = wexa::DecideFirstPageName(fromSymbol ? std::vector<std::string>{*fromSymbol}
                                                           : std::vector<std::string>{},
                                                first);
  if (naming.name && naming.name != fromSymbol && naming.name != first) std::abort();
  for (const char c : wexa::PrintableSymbolText(raw))
    if (c < 0x20 || c > 0x7e) std::abort();
  return 0;
}
