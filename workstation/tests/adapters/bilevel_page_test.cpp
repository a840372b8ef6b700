/*
 * Tests for the bilevel-page adapters: thresholding grey images into black-and-white pages,
 * cropping, reading portable-map page files, and recognising picture file names. Each test builds
 * its input in memory or in a temporary folder and checks single pixels through IsBlack.
 */
#include "adapters/bilevel_page.h"

#include <gtest/gtest.h>

#include <fstream>

#include "adapters/page_file_reader.h"
#include "temp_dir.h"

namespace wexa::adapters {
namespace {

// Samples are pushed row by row, so the sample at (x, y) sits at index y * 40 + x. The noise term
// (x + y) % 5 adds 0 to 4, so dark 90 gives 90..94 against light 140..144 and the two bands never
// overlap.
GreyImage GreyRamp(int darkValue, int lightValue) {
  // Left quarter dark print, rest paper, with a little scanner noise on both.
  GreyImage grey{40, 10, 300, {}};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x)
      grey.samples.push_back(static_cast<std::uint8_t>((x < 10 ? darkValue : lightValue) + (x + y) % 5));
  return grey;
}

TEST(Binarise, OtsuSeparatesPrintFromPaperAtAnyBrightness) {
  // The pairs run from wide contrast to a narrow one and to a light-grey print on bright paper, so
  // no single fixed threshold could pass all three.
  for (auto [dark, light] : {std::pair{10, 240}, std::pair{90, 140}, std::pair{150, 200}}) {
    SCOPED_TRACE(dark);
    const auto page = Binarise(GreyRamp(dark, light));
    EXPECT_EQ(page.dpi, 300);
    // Only row 5 is checked; the expected black columns are exactly 0 to 9.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(page.IsBlack(x, 5), x < 10) << x;
  }
}

TEST(Binarise, AnEvenSheetStaysWhite) {
  // Every sample is 180, so there is no print to separate, and every bit must stay 0 (white).
  GreyImage grey{16, 4, 300, std::vector<std::uint8_t>(64, 180)};
  const auto page = Binarise(grey);
  EXPECT_TRUE(std::all_of(page.bits.begin(), page.bits.end(), [](auto b) { return b == 0; }));
}

TEST(Crop, ClipsTheRectangleToThePage) {
  BilevelPage page(20, 10, 300);
  page.SetBlack(19, 9, true);
  // The rectangle asks for 100 x 100 at (15, 5) but gets 5 x 5, and page pixel (19, 9) becomes (4,
  // 4) in the crop.
  const auto corner = Crop(page, {15, 5, 100, 100});
  EXPECT_EQ(corner.width, 5);
  EXPECT_EQ(corner.height, 5);
  EXPECT_TRUE(corner.IsBlack(4, 4));
  // Rectangles wholly right of the page or wholly above and left of it give an empty page instead
  // of throwing.
  EXPECT_TRUE(Crop(page, {30, 0, 5, 5}).empty());
  EXPECT_TRUE(Crop(page, {-10, -10, 5, 5}).empty());
}

TEST(ReadPageFile, ReadsPortableMapsOfEachDepth) {
  testing::TempDir dir;
  {
    std::ofstream pbm(dir / "a.pbm");
    // In a P1 map, 1 means black.
    pbm << "P1\n4 2\n1 0 0 1\n0 1 1 0\n";
    std::ofstream pgm(dir / "b.pgm");
    // A P2 map is grey with a maximum of 255; samples 0 and 30 must come out black and 255 and 250
    // white.
    pgm << "P2\n4 1\n255\n0 255 30 250\n";
  }
  const auto a = ReadPageFile(dir / "a.pbm");
  EXPECT_TRUE(a.IsBlack(0, 0) && a.IsBlack(3, 0) && a.IsBlack(1, 1) && a.IsBlack(2, 1));
  EXPECT_FALSE(a.IsBlack(1, 0) || a.IsBlack(0, 1));
  const auto b = ReadPageFile(dir / "b.pgm");
  EXPECT_TRUE(b.IsBlack(0, 0) && b.IsBlack(2, 0));
  EXPECT_FALSE(b.IsBlack(1, 0) || b.IsBlack(3, 0));
}

TEST(ReadPageFile, MissingOrUnreadableFilesNameTheFile) {
  testing::TempDir dir;
  std::ofstream(dir / "notes.png") << "not a picture";
  for (const auto* name : {"absent.tif", "notes.png"}) {
    try {
      ReadPageFile(dir / name);
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

TEST(ReadPageFile, KnowsPictureExtensionsInAnyCase) {
  EXPECT_TRUE(IsPageFileName("p1.TIF"));
  EXPECT_TRUE(IsPageFileName("p1.png"));
  EXPECT_TRUE(IsPageFileName("p1.pbm"));
  EXPECT_FALSE(IsPageFileName("p1.txt"));
  // A bare extension with no name and no dot is not a page file name.
  EXPECT_FALSE(IsPageFileName("tif"));
}

}  // namespace
}  // namespace wexa::adapters
