#include "core/identifier_reading.h"

#include "core/text.h"

namespace wexa {

std::string InsertBlankAfterPool(std::string_view raw, std::string_view court, std::string_view pool) {
  const std::string courtAndPool = std::string(court) + " " + std::string(pool);
  std::string text;
  for (const char c : raw) {
    text += c;
    if (text == courtAndPool) text += ' ';
  }
  return text;
}

std::string SubstituteMisreadLetters(std::string_view text, float confidence) {
  std::string result(text);
  for (char& c : result) {
    switch (c) {
      case 'n': c = 'D'; break;
      case 'o':
      case 'O': c = '0'; break;
      case 'e': c = '6'; break;
      case 'a': c = '8'; break;
      case 's':
        if (confidence > 85.0f) {
          c = '3';
        } else if (confidence < 85.0f) {
          c = '8';
        }
        break;
      default: break;
    }
  }
  return result;
}

std::string FiltOCR(std::string_view s) {
  const auto courtPart = CopyText(s, 1, 2);
  const auto poolPart = CopyText(s, 4, 7);
  std::string digits;
  for (const char c : CopyTextFrom(s, 11)) {
    if (c != ' ') digits += c;
  }
  if (digits.empty()) return courtPart + " " + poolPart + "  ";
  return courtPart + " " + poolPart + " " + digits.substr(0, digits.size() - 1) + " " + digits.back();
}

namespace {

// Character at the 1-based position, or nothing past either end.
std::optional<char> CharAt(std::string_view s, long position) {
  if (position < 1 || position > static_cast<long>(s.size())) return std::nullopt;
  return s[static_cast<std::size_t>(position - 1)];
}

bool IsDigitAt(std::string_view s, long position) {
  const auto c = CharAt(s, position);
  return c && IsDigit(*c);
}

}  // namespace

std::optional<std::string> FilterOCR(std::string_view s, std::string_view court, std::string_view pool) {
  const auto length = static_cast<long>(s.size());
  long p = 0;
  bool stop = false;

  // The court code ends at the first digit followed by a blank, unless the court code was read.
  if (!ContainsText(s, court)) {
    bool courtEnd = false;
    do {
      ++p;
      courtEnd = IsDigitAt(s, p) && CharAt(s, p + 1) == ' ';
      if (p >= length - 1) stop = true;
    } while (!courtEnd && !stop);
  }
  ++p;

  if (ContainsText(s, pool)) {
    p += 9;
  } else {
    // Rebuild the pool code from the digits and dash that follow, putting in a dash that was misread
    // as something else after the fourth character.
    std::string rebuilt;
    long taken = 0;
    while (true) {
      ++p;
      ++taken;
      const auto ch = CharAt(s, p + 1);
      const bool digitOrDash = ch && (IsDigit(*ch) || *ch == '-');
      if (taken >= 5 && !digitOrDash && rebuilt.find('-') == std::string::npos) rebuilt += '-';
      if (digitOrDash) {
        rebuilt += *ch;
      } else if (ch == ' ' && rebuilt.size() > pool.size()) {
        stop = true;
      }
      if (rebuilt == pool || stop) break;
      // The text ran out before the pool code was complete: nothing more can follow it.
      if (!ch) return std::nullopt;
    }
    ++p;
  }

  // Walking back from the end: the first 1 or 2 is the page, the digits before it the number.
  const auto tail = CopyTextFrom(s, p + 1);
  std::string number;
  std::string page;
  for (auto c = tail.rbegin(); c != tail.rend(); ++c) {
    if (page.empty()) {
      if (*c == '1' || *c == '2') page = std::string(1, *c);
    } else if (IsDigit(*c)) {
      number.insert(number.begin(), *c);
    }
  }
  return std::string(court) + " " + std::string(pool) + " " + number + " " + page;
}

std::optional<std::string> ReadIdentifier(std::string_view raw, std::string_view court, std::string_view pool,
                                          const std::function<float()>& confidence) {
  const auto text = InsertBlankAfterPool(raw, court, pool);
  if (!ContainsText(text, pool)) return std::nullopt;
  const float level = confidence();
  if (text == " ") return std::nullopt;
  return FilterOCR(FiltOCR(SubstituteMisreadLetters(text, level)), court, pool);
}

}  // namespace wexa
