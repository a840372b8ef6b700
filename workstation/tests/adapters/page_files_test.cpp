/*
 * Tests the TIFF and PDF page writers by reading their files back with ReadPageFile and libtiff,
 * and by inspecting them with poppler's pdfinfo, pdfimages and pdftoppm through CommandOutput.
 * Other tests check, through SyncedFiles, that a page is synced under a ".part" name and its
 * folder synced around the rename. They also check that a failed write leaves the earlier file
 * untouched and no leftovers behind.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <fstream>

#include "adapters/page_file_reader.h"
#include "adapters/pdf_page_writer.h"
#include "adapters/tiff_page_writer.h"
#include "form_page_drawing.h"
#include "support/synced_files.h"
#include "temp_dir.h"

namespace wexa::adapters {
namespace {

using testing::CommandOutput;
using testing::TempDir;

// Document info given to every PDF write; the tests look for its strings in the pdfinfo output.
const PdfDocumentInfo kInfo{"WexaImage", "Brantmoor LLC"};

TEST(TiffPageWriter, Group4PageReadsBackPixelIdenticalWithItsResolution) {
  TempDir dir;
  const auto page = testing::DrawFormPage("05 2231-07 12345 1");
  WriteTiffPage(page, dir / "page.tif");

  // TIFFClose is the deleter, and the reset below closes the file before ReadPageFile opens it
  // again.
  std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen((dir / "page.tif").c_str(), "r"), TIFFClose);
  ASSERT_TRUE(tiff);
  uint16_t compression = 0;
  float xres = 0, yres = 0;
  TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &compression);
  TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &xres);
  TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &yres);
  EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
  EXPECT_EQ(xres, 300.0f);
  EXPECT_EQ(yres, 300.0f);
  tiff.reset();

  EXPECT_EQ(ReadPageFile(dir / "page.tif"), page);
  // A text page of this kind compresses to well under a tenth of its raw size.
  EXPECT_LT(std::filesystem::file_size(dir / "page.tif"), page.bits.size() / 10);
}

TEST(TiffPageWriter, EachSupportedCompressionRoundTrips) {
  TempDir dir;
  // 37 pixels leave part of a byte at the end of each row.
  BilevelPage page(37, 11, 200);  // a width that is not a whole number of bytes
  // Every third pixel in row-major order: index i lands at (i % 37, i / 37).
  for (int i = 0; i < 37 * 11; i += 3) page.SetBlack(i % 37, i / 37, true);
  // TIFF compression codes: 1 none, 2 CCITT modified Huffman, 3 Group 3, 4 Group 4, 32773
  // PackBits; 7 is not among those the writer takes.
  for (int code : {1, 2, 3, 4, 32773}) {
    SCOPED_TRACE(code);
    WriteTiffPage(page, dir / "small.tif", TiffCompressionFromCode(code));
    EXPECT_EQ(ReadPageFile(dir / "small.tif"), page);
  }
  EXPECT_THROW(TiffCompressionFromCode(7), std::invalid_argument);
}

// A page is on the disk under its passing name before the rename makes it the page, and the
// rename is synced with its folder, so a page reported stored survives a power cut.
TEST(PageWriters, APageIsOnTheDiskBeforeItTakesItsName) {
  TempDir dir;
  const auto page = testing::DrawFormPage("05 2231-07 12345 1");
  testing::SyncedFiles synced;
  WriteTiffPage(page, dir / "page.tif");
  WritePdfPage(page, dir / "page.pdf", kInfo);
  for (const char* name : {"page.tif.part", "page.pdf.part"})
    EXPECT_TRUE(synced.Contains(dir / name)) << name;
  EXPECT_TRUE(synced.Contains(dir.path()));
}

TEST(PageWriters, FailureLeavesTheEarlierFileAndNoLeftovers) {
  TempDir dir;
  const auto page = testing::DrawFormPage("");
  WriteTiffPage(page, dir / "keep.tif");
  const auto before = std::filesystem::file_size(dir / "keep.tif");

  // An empty page is refused as an argument; a missing folder fails as a runtime error.
  EXPECT_THROW(WriteTiffPage(BilevelPage{}, dir / "keep.tif"), std::invalid_argument);
  EXPECT_THROW(WriteTiffPage(page, dir / "missing" / "p.tif"), std::runtime_error);
  EXPECT_THROW(WritePdfPage(page, dir / "missing" / "p.pdf", kInfo), std::runtime_error);
  EXPECT_EQ(std::filesystem::file_size(dir / "keep.tif"), before);
  // Only keep.tif is left, so no ".part" file survives the failed writes.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The form page is 2480 x 3508 pixels at 300 dpi, and a point is 1/72 inch, so the page is 2480 /
// 300 × 72 = 595.2 by 3508 / 300 × 72 = 841.92 points.
TEST(PdfPageWriter, CarriesTheTextsAGroup4ImageAndThePageSizeOfItsResolution) {
  TempDir dir;
  const auto page = testing::DrawFormPage("05 2231-07 12345 1");
  WritePdfPage(page, dir / "page.pdf", kInfo);

  const auto info = CommandOutput("pdfinfo '" + (dir / "page.pdf").string() + "'");
  EXPECT_NE(info.find("Title:           WexaImage"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         WexaImage"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Brantmoor LLC"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595.2 x 841.92 pts"), std::string::npos) << info;

  const auto images = CommandOutput("pdfimages -list '" + (dir / "page.pdf").string() + "'");
  EXPECT_NE(images.find("2480  3508  gray    1   1  ccitt"), std::string::npos) << images;
}

TEST(PdfPageWriter, AnImageSmallerThanTheSmallestPdfPageStillMakesAPage) {
  TempDir dir;
  BilevelPage clip(8, 8, 300);
  clip.SetBlack(3, 3, true);
  WritePdfPage(clip, dir / "clip.pdf", kInfo);
  const auto info = CommandOutput("pdfinfo '" + (dir / "clip.pdf").string() + "'");
  // 8 pixels at 300 dpi would be 1.92 points, and the page comes out as 3 points a side.
  EXPECT_NE(info.find("Page size:       3 x 3 pts"), std::string::npos) << info;
}

TEST(PdfPageWriter, RendersBlackWhereThePageIsBlack) {
  TempDir dir;
  // A small page with a black left half: an inverted image would show up as a black right half.
  BilevelPage page(160, 80, 72);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) page.SetBlack(x, y, true);
  WritePdfPage(page, dir / "half.pdf", kInfo);
  // pdftoppm names its output after the prefix with the page number, hence "half-1.pbm".
  CommandOutput("pdftoppm -r 72 -mono '" + (dir / "half.pdf").string() + "' '" + (dir / "half").string() + "'");

  const auto rendered = ReadPageFile(dir / "half-1.pbm");
  ASSERT_EQ(rendered.width, 160);
  ASSERT_EQ(rendered.height, 80);
  EXPECT_TRUE(rendered.IsBlack(20, 40));
  EXPECT_FALSE(rendered.IsBlack(140, 40));
}

}  // namespace
}  // namespace wexa::adapters
