/*
 * Calls the per-size attempts directly instead of through a scan. Locate renders one upright
 * symbol, imports and binarises it into a working image, and fills a zeroed DecodeContext with the
 * symbol's real corners, so a SizeAttempt can run without the search. The first test sets the two
 * finder edge lengths by hand to find where SizeCheck starts to refuse a size; the second runs
 * every attempt on a 12x12 symbol and expects only the 12x12 one to pass the check and decode, and
 * any other that passes to leave the context empty.
 */
#include "decode/size_attempts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/binarise.h"
#include "image/dib_import.h"
#include "image/image_allocation.h"
#include "reading/scan_helpers.h"
#include "support/dib_builder.h"

namespace dmreader::test {
namespace {

// The working image of a rendered symbol, and a context located at its real corners.
struct Located {
  ScImage image{};
  std::unique_ptr<dmreader::DecodeContext> context = std::make_unique<dmreader::DecodeContext>();
  // Releases whatever ImportPackedDib put in the image when the Located goes out of scope.
  ~Located() { ReleaseImage(image); }
};

void Locate(Located& located, const ModuleGrid& grid, int pixelsPerModule) {
  const RenderedSymbol rendered = RenderSymbol(grid, pixelsPerModule, 0, 3 * pixelsPerModule);
  const auto dib = BuildDib(rendered.picture, DibFormat::kGrey8);
  ASSERT_EQ(ImportPackedDib(located.image, dib.data()), kOk);
  // Runs on the image the import just filled, so the order of these two calls matters.
  ASSERT_EQ(Binarise(located.image), kOk);
  // Clears the whole context in one go; afterwards rows is 0 and text starts with '\0', the state
  // a failed attempt must leave behind.
  std::memset(static_cast<void*>(located.context.get()), 0, sizeof(dmreader::DecodeContext));
  dmreader::LocatedSymbol& head = located.context->head;
  // The rendered corners are copied in order into corner1 to corner4.
  head.corner1 = {rendered.corners[0].x, rendered.corners[0].y};
  head.corner2 = {rendered.corners[1].x, rendered.corners[1].y};
  head.corner3 = {rendered.corners[2].x, rendered.corners[2].y};
  head.corner4 = {rendered.corners[3].x, rendered.corners[3].y};
}

const dmreader::SizeAttempt& AttemptFor(int rows, int columns) {
  for (const dmreader::SizeAttempt& attempt : dmreader::SizeAttempts()) {
    if (attempt.size->rows == rows && attempt.size->columns == columns) return attempt;
  }
  // gtest reports the uncaught exception as a failure of the calling test.
  throw std::logic_error("no such size");
}

TEST(SizeAttemptsTest, CheckNeedsTwoPixelsPerModuleAlongBothFinderEdges) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  struct Case {
    int rows, columns;
    double horizontalLength, verticalLength;
    bool passes;
  };
  // The check asks for two pixels per module along each edge: 10 modules need 20, so 19.9 fails;
  // for 8x18 the shorter edge needs 16 and the longer 36, in either orientation, so 15.9 and 35.9
  // fail.
  const std::vector<Case> cases = {
      {10, 10, 20, 40, true},   // exactly two pixels per module on the shorter edge
      {10, 10, 40, 19.9, false},
      {8, 18, 36, 16, true},    // rectangle: the shorter edge against rows, the longer against columns
      {8, 18, 16, 36, true},    // turned: the edges swap
      {8, 18, 36, 15.9, false},
      {8, 18, 35.9, 16, false},
  };
  for (const Case& c : cases) {
    Located located;
    // Rendered at 4 pixels per module, but the edge lengths set next are the only values the check
    // sees here.
    Locate(located, ZintSymbol("12", c.rows, c.columns), 4);
    located.context->head.horizontalEdge.length = c.horizontalLength;
    located.context->head.verticalEdge.length = c.verticalLength;
    EXPECT_EQ(AttemptFor(c.rows, c.columns).SizeCheck(*located.context, located.image) == kOk, c.passes)
        << c.rows << "x" << c.columns << " edges " << c.horizontalLength << ", " << c.verticalLength;
  }
}

TEST(SizeAttemptsTest, OnlyTheRightSizeChecksAndDecodes) {
  if (!ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  Located located;
  Locate(located, ZintSymbol("Size", 12, 12), 5);
  // 12 modules at 5 pixels per module make 60 pixels along each edge.
  located.context->head.horizontalEdge.length = 60;
  located.context->head.verticalEdge.length = 60;

  for (const dmreader::SizeAttempt& attempt : dmreader::SizeAttempts()) {
    const bool right = attempt.size->rows == 12 && attempt.size->columns == 12;
    // A size whose check refuses cannot be the right one; the 12x12 attempt must pass.
    if (attempt.SizeCheck(*located.context, located.image) != kOk) {
      EXPECT_FALSE(right);
      continue;
    }
    const Status decoded = attempt.SizeDecoder(*located.context, located.image);
    if (!right) {
      // A wrong size whose border happens to fit must fail to decode and leave the result alone.
      EXPECT_EQ(decoded, kAttemptFailed) << attempt.size->rows << "x" << attempt.size->columns;
      EXPECT_EQ(located.context->rows, 0);
      EXPECT_EQ(located.context->text[0], '\0');
      continue;
    }
    ASSERT_EQ(decoded, kOk);
    EXPECT_EQ(located.context->rows, 12);
    EXPECT_EQ(located.context->columns, 12);
    EXPECT_STREQ(located.context->text, "Size");
    // Stops at the right size, so attempts listed after 12x12 are not run.
    return;
  }
  // Reached only if no attempt both passed the check and matched 12x12.
  FAIL() << "the 12x12 attempt never decoded";
}

}  // namespace
}  // namespace dmreader::test
