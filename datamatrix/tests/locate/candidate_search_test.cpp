/*
 * Checks how CandidateSearch groups dark pixels. Runs that touch, diagonals included, join one
 * group. The tests cover which run a group starts from, which size and fill limits keep a group,
 * the order of the linked list that head() begins, and how the search area clips groups. Pictures
 * are drawn with TestBitmap, and FromArt's default margin of 1 puts art pixel (0, 0) at (1, 1).
 */
#include "locate/candidate_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "locate/test_bitmap.h"

namespace dmreader {
namespace {

using testing::TestBitmap;

// Zero size and fill bounds keep a group of any size or density, so every test using them sees all
// groups.
constexpr CandidateLimits kNoLimits{0, 0, 0, 0, 0.0, 0.0, false};

// Bounds are inclusive, so a 22 by 4 picture gives {0, 0, 21, 3}.
SearchArea WholeOf(const TestBitmap& bitmap) {
  return {0, 0, bitmap.width() - 1, bitmap.height() - 1};
}

// Follows next from head() until nullptr, giving the candidates in list order.
std::vector<const Candidate*> ListOf(const CandidateSearch& search) {
  std::vector<const Candidate*> list;
  for (const Candidate* c = search.head(); c != nullptr; c = c->next) list.push_back(c);
  return list;
}

// The runs sit at columns 1..10 of row 1 and 11..20 of row 2, and touch only at the diagonal
// (10,1)-(11,2). That gives a 20 by 2 box of 40 pixels with 20 dark, so the fill is 0.5.
TEST(CandidateSearchTest, DiagonalRunsInConsecutiveRowsFormOneGroup) {
  const TestBitmap bitmap = TestBitmap::FromArt({
      "##########..........",
      "..........##########",
  });
  CandidateSearch search(kNoLimits);
  ASSERT_EQ(search.Find(bitmap.plane(), WholeOf(bitmap)), 0);
  ASSERT_EQ(search.count(), 1);
  const Candidate& c = *search.head();
  EXPECT_EQ(c.left, 1u);
  EXPECT_EQ(c.right, 20u);
  EXPECT_EQ(c.top, 1u);
  EXPECT_EQ(c.bottom, 2u);
  EXPECT_EQ(c.area, 20u);
  EXPECT_DOUBLE_EQ(c.fillRatio, 0.5);
}

// startColumn is the first column of the chosen run; with margin 1, art column 5 becomes 6. In
// "#.#.#" the runs start at 1, 3 and 5, and the rightmost one is chosen.
TEST(CandidateSearchTest, UShapedGroupStartsOnItsHighestTopRun) {
  struct Case {
    const char* name;
    std::vector<std::string> art;
    std::uint32_t startColumn;
    std::uint32_t startRow;
  };
  const std::vector<Case> cases = {
      {"arms begin in the same row: the right arm's run",
       {"##...##", "##...##", "#######"}, 6, 1},
      {"left arm begins higher: its run is kept",
       {"##.....", "##...##", "#######"}, 1, 1},
      {"right arm begins higher", {".....##", "##...##", "#######"}, 6, 1},
      {"three arms joined below", {"#.#.#", "#####"}, 5, 1},
  };
  for (const Case& c : cases) {
    const TestBitmap bitmap = TestBitmap::FromArt(c.art);
    CandidateSearch search(kNoLimits);
    ASSERT_EQ(search.Find(bitmap.plane(), WholeOf(bitmap)), 0) << c.name;
    ASSERT_EQ(search.count(), 1) << c.name;
    EXPECT_EQ(search.head()->startColumn, c.startColumn) << c.name;
    EXPECT_EQ(search.head()->startRow, c.startRow) << c.name;
    // The margin of 1 puts the last art row at y = art.size().
    EXPECT_EQ(search.head()->bottom, c.art.size()) << c.name;
  }
}

TEST(CandidateSearchTest, AcceptsOnlyPlausibleSizeAndFill) {
  struct Case {
    const char* name;
    void (*draw)(TestBitmap&);
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"solid square, fill 1.0", [](TestBitmap& b) { b.FillRect(10, 10, 59, 59); }, false},
      {"thin outline, fill below 0.1",
       [](TestBitmap& b) {
         // The outline is an 80 by 80 box with 316 dark pixels, a fill of about 0.05.
         b.FillRect(10, 10, 89, 10);
         b.FillRect(10, 89, 89, 89);
         b.FillRect(10, 10, 10, 89);
         b.FillRect(89, 10, 89, 89);
       },
       false},
      {"L with half the box dark",
       [](TestBitmap& b) {
         // The box is 50 by 50 with 1000 + 1000 - 400 = 1600 dark pixels, a fill of 0.64, which
         // lies inside 0.1..0.85.
         b.FillRect(10, 10, 29, 59);
         b.FillRect(10, 40, 59, 59);
       },
       true},
      {"32 pixels wide is too narrow",
       [](TestBitmap& b) {
         // Columns 10..41 make a width of 32, one below the limit of 33.
         b.FillRect(10, 10, 25, 59);
         b.FillRect(10, 50, 41, 59);
       },
       false},
      {"33 pixels wide and high is enough",
       [](TestBitmap& b) {
         // The box is 33 by 33 with 363 + 363 - 121 = 605 dark pixels, a fill of about 0.56.
         b.FillRect(10, 10, 20, 42);
         b.FillRect(10, 32, 42, 42);
       },
       true},
  };
  for (const Case& c : cases) {
    TestBitmap bitmap(100, 100);
    c.draw(bitmap);
    CandidateSearch search(CandidateLimits{33, 33, 0, 0, 0.1, 0.85, false});
    ASSERT_EQ(search.Find(bitmap.plane(), WholeOf(bitmap)), 0) << c.name;
    EXPECT_EQ(search.count(), c.accepted ? 1 : 0) << c.name;
  }
}

TEST(CandidateSearchTest, ListsLowerGroupsFirstAndSameRowRightToLeft) {
  TestBitmap bitmap(60, 40);
  bitmap.FillRect(2, 2, 5, 10);    // completes at row 11
  bitmap.FillRect(20, 5, 23, 20);  // completes at row 21, left
  bitmap.FillRect(40, 8, 43, 20);  // completes at row 21, right
  bitmap.FillRect(30, 25, 33, 30); // lowest
  CandidateSearch search(kNoLimits);
  ASSERT_EQ(search.Find(bitmap.plane(), WholeOf(bitmap)), 0);
  std::vector<std::uint32_t> lefts;
  for (const Candidate* c : ListOf(search)) lefts.push_back(c->left);
  // The group completed last comes first. Of the two that complete at row 21, the right one (left
  // 40) comes before the left one.
  EXPECT_EQ(lefts, (std::vector<std::uint32_t>{30, 40, 20, 2}));
}

TEST(CandidateSearchTest, SearchAreaClipsGroupsAndNeverReadsItsLastRow) {
  TestBitmap bitmap(40, 40);
  bitmap.FillRect(5, 5, 30, 30);
  {
    // The last row of the area closes every group without being read.
    CandidateSearch search(kNoLimits);
    // The area is {left, top, right, bottom} = {10, 0, 20, 20}. The square's columns are clipped
    // to 10..20, and its rows stop at 19 because row 20 is not read.
    ASSERT_EQ(search.Find(bitmap.plane(), {10, 0, 20, 20}), 0);
    ASSERT_EQ(search.count(), 1);
    const Candidate& c = *search.head();
    EXPECT_EQ(c.left, 10u);
    EXPECT_EQ(c.right, 20u);
    EXPECT_EQ(c.top, 5u);
    EXPECT_EQ(c.bottom, 19u);
  }
  {
    // An area reaching the picture's height and width is lowered by one.
    CandidateSearch search(kNoLimits);
    ASSERT_EQ(search.Find(bitmap.plane(), {0, 0, 40, 40}), 0);
    ASSERT_EQ(search.count(), 1);
    // The area's bottom is lowered to 39, which is still unread, and the square ends at row 30
    // anyway.
    EXPECT_EQ(search.head()->bottom, 30u);
  }
}

TEST(CandidateSearchTest, ManyGroupsRecycleCandidatesBeyondOneBlock) {
  // 2500 specks need more than one block of candidates; all are rejected and recycled.
  TestBitmap bitmap(200, 200);
  // Specks sit at every fourth pixel from 2. Those nearest the L lie at 58 and 142, a light pixel
  // away from it, so none merges with it and its box stays 60..140.
  for (std::uint32_t y = 2; y < 198; y += 4)
    for (std::uint32_t x = 2; x < 198; x += 4) bitmap.Set(x, y, true);
  bitmap.FillRect(60, 60, 70, 140);
  bitmap.FillRect(60, 130, 140, 140);
  // With the default limits only the L is expected to survive: it is 81 by 81 with 1661 dark
  // pixels, a fill of about 0.25.
  CandidateSearch search;
  ASSERT_EQ(search.Find(bitmap.plane(), WholeOf(bitmap)), 0);
  ASSERT_EQ(search.count(), 1);
  EXPECT_EQ(search.head()->left, 60u);
  EXPECT_EQ(search.head()->bottom, 140u);
}

}  // namespace
}  // namespace dmreader
