/*
 * Tests for the checks on batch and file names and on name parts. Each check returns nullopt for
 * an acceptable name and a described problem otherwise.
 */
#include "core/safe_name.h"

#include <gtest/gtest.h>

namespace wexa {
namespace {

TEST(FileNameProblem, AcceptsBatchNames) {
  for (const char* name : {"BATCH7", "Test 2026-12-13 020304", "a=b", "x.y", "05-2231"}) {
    EXPECT_EQ(FileNameProblem(name), std::nullopt) << name;
  }
}

TEST(FileNameProblem, RefusesNamesThatLeaveTheirFolderOrAreInvalid) {
  // Refused names include empty and dot names, path separators and drive colons, characters
  // Windows forbids, and control characters. Also refused are "..", trailing dots or blanks,
  // reserved device names with or without an extension, and names over 255 characters.
  for (const char* name : {"", "..", ".", "../x", "a/b", "a\\b", "C:x", "a<b", "a>b", "a\"b", "a|b", "a?b",
                           "a*b", "tab\tname", "bell\x07", "x..y", "trailing.", "trailing ", "CON", "nul.txt",
                           "COM1", "lpt9"}) {
    EXPECT_NE(FileNameProblem(name), std::nullopt) << name;
  }
  EXPECT_NE(FileNameProblem(std::string(256, 'a')), std::nullopt);
}

TEST(NamePartProblem, AllowsEmptyAndPlainCodesButNotSeparators) {
  // Name parts may be empty or contain blanks, but not separators, colons, ".." or wildcards.
  for (const char* part : {"", "05", "2231-07", " 5"}) EXPECT_EQ(NamePartProblem(part), std::nullopt) << part;
  for (const char* part : {"/0", "5/", "..", "a:", "\\x", "2*"}) EXPECT_NE(NamePartProblem(part), std::nullopt) << part;
}

}  // namespace
}  // namespace wexa
