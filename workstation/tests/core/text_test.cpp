/*
 * Tests for the text helpers: substring copy and search counted from 1, whole-number parsing, and
 * comparison that ignores case.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace wexa {
namespace {

struct CopyCase {
  const char* text;
  long start;
  long count;
  const char* expected;
};

TEST(CopyText, CountsFromOneAndClampsAtBothEnds) {
  // Positions count from 1, so start 2 on "/05/2231-07" skips the slash. The cases starting at 4
  // and at 3 give an empty result both past the end and for a zero count.
  const CopyCase cases[] = {
      {"/05/2231-07", 2, 2, "05"},
      {"/05/2231-07", 5, 7, "2231-07"},
      {"abc", 0, 2, "ab"},      // a start before 1 starts at 1, the count stays
      {"abc", -3, 7, "abc"},
      {"abc", 2, 99, "bc"},     // a count past the end stops at the end
      {"abc", 4, 1, ""},        // a start past the end gives the empty text
      {"abc", 3, 0, ""},
      {"", 1, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopyText(c.text, c.start, c.count), c.expected) << c.text << " from " << c.start << " count " << c.count;
  }
  // CopyTextFrom takes the rest of the text from the given position. Position 11 starts at the
  // blank before the number.
  EXPECT_EQ(CopyTextFrom("05 2231-07 12345", 11), " 12345");
  EXPECT_EQ(CopyTextFrom("abc", 9), "");
}

TEST(FindText, IsOneBasedCaseSensitiveAndNeverFindsEmpty) {
  // The hyphen is the ninth character. A needle that is absent, empty or in a different case gives
  // 0.
  EXPECT_EQ(FindText("-", "/05/2231-07"), 9u);
  EXPECT_EQ(FindText("x", "abc"), 0u);
  EXPECT_EQ(FindText("", "abc"), 0u);
  EXPECT_EQ(FindText("A", "abc"), 0u);
  EXPECT_TRUE(ContainsText("05 2231-07", "2231-07"));
}

TEST(ToInteger, AcceptsOnlyWholeDecimalNumbers) {
  // A sign is allowed once, while blanks and fractions are not. A value beyond int's range gives
  // nullopt instead of a wrapped number.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"160", 160}, {"0", 0}, {"-5", -5}, {"+7", 7}, {"9999", 9999},
      {"", std::nullopt}, {"1.5", std::nullopt}, {"12a", std::nullopt}, {" 12", std::nullopt},
      {"+", std::nullopt}, {"++1", std::nullopt}, {"99999999999", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ToInteger(text), expected) << '"' << text << '"';
}

TEST(SameText, IgnoresLetterCaseOnly) {
  // Only letter case is ignored; a trailing blank is a real difference.
  EXPECT_TRUE(SameText("Actual Size", "ACTUAL SIZE"));
  EXPECT_FALSE(SameText("ACTUAL SIZE", "ACTUAL SIZE "));
  EXPECT_EQ(UpperCase("mailed in 2"), "MAILED IN 2");
}

}  // namespace
}  // namespace wexa
