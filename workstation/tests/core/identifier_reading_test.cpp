/*
 * Tests ReadIdentifier, which turns the text recognised in the OCR zone into a "court pool number
 * page" identifier, along with InsertBlankAfterPool, SubstituteMisreadLetters and FiltOCR. Every
 * reading goes through Read, which fixes the court and passes the confidence as a callback. A
 * table checks the expected repairs and the rejections. A seeded random run checks that any text
 * ends the reading.
 */
#include "core/identifier_reading.h"

#include <gtest/gtest.h>

#include <random>

namespace wexa {
namespace {

// Every expected identifier starts with this court and pool, joined by one blank.
constexpr const char* kCourt = "05";
constexpr const char* kPool = "2231-07";

// One row of the reading table: name labels a failure, confidence is what the callback returns,
// and a nullopt expected means no identifier is read.
struct ReadingCase {
  const char* name;
  std::string raw;
  float confidence;
  std::optional<std::string> expected;
};

// The confidence goes in as a callback rather than a value, so ReadIdentifier can decide whether
// to ask for it at all, as the counting test below checks.
std::optional<std::string> Read(const std::string& raw, float confidence, const char* pool = kPool) {
  return ReadIdentifier(raw, kCourt, pool, [confidence] { return confidence; });
}

TEST(ReadIdentifier, ReadsTheRecognisedZoneTexts) {
  const ReadingCase cases[] = {
      {"plain", "05 2231-07 12345 1", 90, "05 2231-07 12345 1"},
      {"number run into the pool", "05 2231-0712345 1", 90, "05 2231-07 12345 1"},
      {"blank inside the number", "05 2231-07 123 45 1", 90, "05 2231-07 12345 1"},
      {"s above 85 is 3", "05 2231-07 1234s 1", 90, "05 2231-07 12343 1"},
      {"s below 85 is 8", "05 2231-07 1234s 1", 80, "05 2231-07 12348 1"},
      {"s at exactly 85 is dropped", "05 2231-07 1234s 1", 85, "05 2231-07 1234 1"},
      {"last 1 or 2 is the page", "05 2231-07 12345 7", 90, "05 2231-07 1 2"},
      {"no page digit after the number", "05 2231-07 12345", 90, "05 2231-07 1 2"},
      {"page digits run together", "05 2231-07 12345 12", 90, "05 2231-07 123451 2"},
      {"court misread", "06 2231-07 12345 1", 90, "05 2231-07 2345 1"},
      {"two blanks before the pool", "05  2231-07 12345 1", 90, "05 2231-07 12345 1"},
      {"blank inside the court", "0 5 2231-07 12345 1", 90, "05 2231-07 12345 1"},
      {"neither number nor page", "05 2231-07 3456 9", 90, "05 2231-07  "},
      {"misread letters", "05 2231-07 1o2e4 1", 90, "05 2231-07 10264 1"},
      {"dash misread", "05 2231B07 12345 1", 90, std::nullopt},
      {"pool absent", "05 1234 12345 1", 90, std::nullopt},
      {"nothing recognised", "", 90, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.raw, c.confidence), c.expected) << c.name << ": " << c.raw;
}

// An empty pool gives no identifier, even for a text that holds the real pool.
TEST(ReadIdentifier, EmptyPoolNeverReads) {
  EXPECT_EQ(Read("05 2231-07 12345 1", 90, ""), std::nullopt);
  EXPECT_EQ(Read(" ", 90, ""), std::nullopt);
}

// "2231B07" never matches the pool, so the reading ends before it asks for the confidence. A good
// text asks exactly once.
TEST(ReadIdentifier, AsksConfidenceOnlyWhenThePoolIsThere) {
  int asked = 0;
  const auto confidence = [&asked] {
    ++asked;
    return 90.0f;
  };
  EXPECT_EQ(ReadIdentifier("05 2231B07 12345 1", kCourt, kPool, confidence), std::nullopt);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(ReadIdentifier("05 2231-07 12345 1", kCourt, kPool, confidence));
  EXPECT_EQ(asked, 1);
}

TEST(ReadIdentifier, TextsThatRunOutWhileRebuildingThePoolHaveNoIdentifier) {
  // Each text either ends at the pool or puts something other than the court before it, and each
  // one is expected to give no identifier.
  for (const char* raw : {"2231-07", "1 2231-07", "x2231-07", "2231-07 5"}) {
    EXPECT_EQ(Read(raw, 90), std::nullopt) << raw;
  }
}

// A text that starts with court, blank and pool gets a second blank after the pool, or a first one
// when the number runs into the pool. A leading "X" stops the match, so that text comes back
// unchanged.
TEST(InsertBlankAfterPool, DoublesTheBlankRightAfterCourtAndPool) {
  EXPECT_EQ(InsertBlankAfterPool("05 2231-07 1", kCourt, kPool), "05 2231-07  1");
  EXPECT_EQ(InsertBlankAfterPool("05 2231-0712", kCourt, kPool), "05 2231-07 12");
  EXPECT_EQ(InsertBlankAfterPool("X05 2231-07 1", kCourt, kPool), "X05 2231-07 1");
}

TEST(SubstituteMisreadLetters, ReplacesLettersThatStandForDigits) {
  // At confidence 90, n, o, O, e, a and s become D, 0, 0, 6, 8 and 3, while S and "-" stay. Below
  // 85 an s becomes 8, and at exactly 85 it stays an s.
  EXPECT_EQ(SubstituteMisreadLetters("noOeasS-", 90), "D00683S-");
  EXPECT_EQ(SubstituteMisreadLetters("s", 84.9f), "8");
  EXPECT_EQ(SubstituteMisreadLetters("s", 85), "s");
}

TEST(FiltOCR, LaysOutCourtPoolNumberAndPage) {
  const std::pair<const char*, const char*> cases[] = {
      {"05 2231-07  12345 1", "05 2231-07 12345 1"},
      {"05X2231-07 1 2 3 4 5 1", "05 2231-07 12345 1"},  // character 3 is dropped whatever it is
      {"05 2231-07", "05 2231-07  "},
      {"05 2231-07 7", "05 2231-07  7"},
      {"", "   "},
  };
  // The output is court, pool, number and page with a blank between each. Empty fields keep their
  // blanks, which is why "" becomes three blanks.
  for (const auto& [input, expected] : cases) EXPECT_EQ(FiltOCR(input), expected) << '"' << input << '"';
}

// Every text ends the reading, whatever characters recognition returns (the pool rebuilding has no
// exit of its own when the text runs out).
TEST(ReadIdentifier, EndsOnArbitraryTexts) {
  // A fixed seed makes every run feed the same texts, so a failure can be repeated.
  std::mt19937 random(20261213);
  const std::string alphabet = "0125-7 ABsno";
  for (int round = 0; round < 20000; ++round) {
    std::string raw;
    // Texts are 0 to 23 characters long.
    const auto length = random() % 24;
    for (std::size_t i = 0; i < length; ++i) raw += alphabet[random() % alphabet.size()];
    // In every other round the pool is inserted at any position, the end included, so the reading
    // gets past the pool search.
    if (round % 2 == 0) raw.insert(random() % (raw.size() + 1), kPool);
    const auto identifier = Read(raw, 85);
    if (identifier) {
      // rfind with position 0 tests for a prefix: any identifier read must begin with court, pool
      // and a blank.
      EXPECT_EQ(identifier->rfind("05 2231-07 ", 0), 0u) << raw;
    }
  }
}

}  // namespace
}  // namespace wexa
