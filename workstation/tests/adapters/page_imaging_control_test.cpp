/*
 * Tests PageImagingControl, which holds images by integer id. Pages enter through the tray by
 * ImportScannedPage or from a file by LoadImageFile, and either way the new image becomes the
 * current one. Zone copies go to the ImageClipboard and its listeners. Zone recognition runs as
 * SetRecognitionZone, then PrepareRecognition, then RecognizeZone, with the confidence and record
 * of the last reading available afterwards.
 */
#include "adapters/page_imaging_control.h"

#include <gtest/gtest.h>

#include "adapters/page_file_reader.h"
#include "adapters/tiff_page_writer.h"
#include "form_page_drawing.h"
#include "temp_dir.h"

namespace wexa::adapters {
namespace {

class PageImagingControlTest : public ::testing::Test {
 protected:
  ScannedPageTray tray;
  ImageClipboard clipboard;
  PageImagingControl imaging{tray, clipboard};
};

TEST_F(PageImagingControlTest, IdsArePositiveNeverReusedAndDiscardedIdsFail) {
  // Each page is put into the tray, and the tray's handle is turned into an imaging id.
  const int first = imaging.ImportScannedPage(tray.Put(BilevelPage(8, 8, 300)));
  const int second = imaging.ImportScannedPage(tray.Put(BilevelPage(16, 8, 300)));
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(imaging.currentImage(), second);
  EXPECT_EQ(imaging.image(first)->width, 8);

  imaging.DiscardImage(second);
  // Discarding the current image leaves no current image.
  EXPECT_FALSE(imaging.currentImage());
  EXPECT_THROW(imaging.DiscardImage(second), std::invalid_argument);
  EXPECT_THROW(imaging.SaveImageAsTiff(second, "/tmp/never.tif", 4), std::invalid_argument);
  const int third = imaging.ImportScannedPage(tray.Put(BilevelPage(8, 8, 300)));
  EXPECT_NE(third, second);
  // 12345 was never handed out by the tray.
  EXPECT_THROW(imaging.ImportScannedPage(12345), std::invalid_argument) << "a page never acquired";
}

TEST_F(PageImagingControlTest, LoadedTiffBecomesTheCurrentImage) {
  testing::TempDir dir;
  const auto page = testing::DrawFormPage("05 2231-07 12345 1");
  WriteTiffPage(page, dir / "p.tif");
  const int id = imaging.LoadImageFile(dir / "p.tif");
  EXPECT_EQ(imaging.currentImage(), id);
  EXPECT_EQ(*imaging.image(id), page);
  EXPECT_THROW(imaging.LoadImageFile(dir / "absent.tif"), std::runtime_error);
}

TEST_F(PageImagingControlTest, ZoneCopyGoesToTheClipboardAndItsListener) {
  BilevelPage page(40, 20, 300);
  page.SetBlack(12, 6, true);
  imaging.ImportScannedPage(tray.Put(page));
  int changes = 0;
  // The listener counts only changes that carry an image.
  clipboard.OnChange([&](const auto& image) { changes += image ? 1 : 0; });

  imaging.CopyZoneToClipboard(10, 5, 8, 4);
  ASSERT_TRUE(clipboard.image());
  // Pixel (12, 6) of the page lands at (2, 1) of the crop that starts at (10, 5).
  EXPECT_EQ(*clipboard.image(), Crop(page, {10, 5, 8, 4}));
  EXPECT_TRUE(clipboard.image()->IsBlack(2, 1));
  EXPECT_EQ(changes, 1);
  // A zone starting at (100, 100) lies outside the 40 x 20 page.
  EXPECT_THROW(imaging.CopyZoneToClipboard(100, 100, 5, 5), std::invalid_argument);
}

TEST_F(PageImagingControlTest, RecognisesTheZoneAndReportsItsConfidence) {
  imaging.ImportScannedPage(tray.Put(testing::DrawFormPage("05 2231-07 12345 1")));
  const auto& z = testing::kFormIdentifierZone;
  imaging.SetRecognitionZone(z.left, z.top, z.width, z.height);
  imaging.PrepareRecognition();
  // The OCR folder argument points nowhere, yet the zone is still read, so recognition does not
  // depend on that folder here.
  EXPECT_EQ(imaging.RecognizeZone(2, "/nonexistent/OCR/", "0,1,2,3,4,5,6,7,8,9,A,B,-"), "05 2231-07 12345 1");
  EXPECT_GT(imaging.RecognitionConfidence(5), 85.0f);
  const auto record = imaging.LastRecognition();
  EXPECT_EQ(record.chosenText, "05 2231-07 12345 1");
  EXPECT_TRUE(record.rawText.starts_with("05 2231-07 12345 1")) << record.rawText;
  EXPECT_EQ(record.confidence, imaging.RecognitionConfidence(5));
  EXPECT_EQ(record.doubt, "");
  // Confidence is asked for with 5 and recognition with 2; 4 and 9 are refused as arguments.
  EXPECT_THROW(imaging.RecognitionConfidence(4), std::invalid_argument);
  EXPECT_THROW(imaging.RecognizeZone(9, "/nonexistent/OCR/", "0"), std::invalid_argument);
  imaging.PrepareRecognition();
  // A new preparation clears the last confidence to zero.
  EXPECT_EQ(imaging.RecognitionConfidence(5), 0.0f) << "no reading since the last preparation";
}

TEST_F(PageImagingControlTest, RecognitionWithoutACurrentImageIsAnError) {
  imaging.SetRecognitionZone(0, 0, 10, 10);
  EXPECT_THROW(imaging.RecognizeZone(2, "/nonexistent/OCR/", "0"), std::logic_error);
}

TEST_F(PageImagingControlTest, PdfOptionsOtherThanZeroAreRefused) {
  testing::TempDir dir;
  const int id = imaging.ImportScannedPage(tray.Put(BilevelPage(8, 8, 300)));
  // Only zero is accepted as the first numeric option; the second is zero in both calls.
  EXPECT_THROW(imaging.SaveImageAsPdf(id, dir / "p.pdf", 1, 0, "WexaImage", "Brantmoor LLC"), std::invalid_argument);
  imaging.SaveImageAsPdf(id, dir / "p.pdf", 0, 0, "WexaImage", "Brantmoor LLC");
  EXPECT_TRUE(std::filesystem::exists(dir / "p.pdf"));
}

}  // namespace
}  // namespace wexa::adapters
