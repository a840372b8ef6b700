/*
 * Tests for the page list and the zone list, two text lists that keep a selection or per-entry
 * check marks. Identifiers are stored as entries with one leading character, and duplicates are
 * refused regardless of letter case. The selection and the checks follow their entries as others
 * are removed.
 */
#include "core/page_list.h"

#include <gtest/gtest.h>

#include "core/zone_list.h"

namespace wexa {
namespace {

// The second add differs only in case and is refused. Entries keep the first spelling, each behind
// a leading blank.
TEST(PageList, HoldsEachIdentifierOnceRegardlessOfCase) {
  PageList list;
  EXPECT_TRUE(list.AddIdentifier("05 2231-07 ERR0001 1"));
  EXPECT_FALSE(list.AddIdentifier("05 2231-07 err0001 1"));
  EXPECT_TRUE(list.AddIdentifier("05 2231-07 12345 2"));
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{" 05 2231-07 ERR0001 1", " 05 2231-07 12345 2"}));
  EXPECT_EQ(list.IndexOf(" 05 2231-07 12345 2"), 1u);
  EXPECT_EQ(list.IdentifierAt(1), "05 2231-07 12345 2");
}

TEST(PageList, IdentifierDropsTheFirstCharacterWhateverItIs) {
  PageList list;
  list.Append("X05 2231-07 1 1");
  list.Append("");
  EXPECT_EQ(list.IdentifierAt(0), "05 2231-07 1 1");
  EXPECT_EQ(list.IdentifierAt(1), "");
}

TEST(TextList, SelectionFollowsRemovals) {
  struct Case {
    std::optional<std::size_t> selected;
    std::size_t removed;
    std::optional<std::size_t> after;
  };
  // The selection stays on the same entry. It is cleared when that entry goes, moves down by one
  // index when an earlier entry goes, and is kept when a later one goes.
  const Case cases[] = {
      {1, 1, std::nullopt},  // the selected entry goes: no selection
      {2, 0, 1},             // entries after the removed one move up
      {0, 2, 0},
      {std::nullopt, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    PageList list;
    for (const char* id : {"a", "b", "c"}) list.AddIdentifier(id);
    list.Select(c.selected);
    list.RemoveAt(c.removed);
    EXPECT_EQ(list.Selection(), c.after);
  }
  // On an empty list a selection cannot be set, and removal throws out_of_range.
  PageList list;
  list.Select(0);
  EXPECT_EQ(list.Selection(), std::nullopt);  // nothing to select
  EXPECT_THROW(list.RemoveAt(0), std::out_of_range);
}

TEST(ZoneList, ChecksMoveWithTheirEntries) {
  ZoneList zones;
  for (const char* name : {"A", "B", "C"}) zones.Append(name);
  zones.SetChecked(2, true);
  // Removing A moves C's check from index 2 to index 1. Clear drops every check, so a new entry
  // starts unchecked.
  zones.RemoveAt(0);
  EXPECT_FALSE(zones.Checked(0));
  EXPECT_TRUE(zones.Checked(1));
  zones.Clear();
  zones.Append("D");
  EXPECT_FALSE(zones.Checked(0));
}

}  // namespace
}  // namespace wexa
