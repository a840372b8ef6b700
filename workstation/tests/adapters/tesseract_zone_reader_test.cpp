/*
 * Tests the Tesseract zone reader: the helpers that build the character whitelist and choose the
 * OCR data folder, then readings of drawn form pages and of drawn scanned pages. One reader is
 * shared by all ZoneReading tests so the engine loads once. Each reading gives text, confidence, a
 * doubt, counts of specks and rules removed, the measured skew and raw texts, which the tests
 * compare with what was drawn. A zone off the page or a folder without language data must raise
 * std::runtime_error.
 */
#include "adapters/tesseract_zone_reader.h"

#include <gtest/gtest.h>

#include "form_page_drawing.h"
#include "scanned_first_pages.h"
#include "temp_dir.h"

namespace wexa::adapters {
namespace {

// The comma-separated list becomes its characters joined, with a blank appended: "0123456789AB- ".
const std::string kWhitelist = WhitelistFromList("0,1,2,3,4,5,6,7,8,9,A,B,-");

// A folder that does not exist never holds the language, so this yields the system's OCR data
// folder.
std::filesystem::path SystemData() { return ChooseOcrDataFolder("/nonexistent/OCR/"); }

TEST(ZoneReaderSetup, WhitelistIsTheListedCharactersAndTheBlank) {
  EXPECT_EQ(kWhitelist, "0123456789AB- ");
  EXPECT_EQ(WhitelistFromList(""), " ");
}

TEST(ZoneReaderSetup, DataFolderIsTheProgramsWhenItHoldsTheLanguage) {
  testing::TempDir program;
  const auto ocr = program / "OCR";
  std::filesystem::create_directories(ocr);
  EXPECT_NE(ChooseOcrDataFolder(ocr), ocr) << "an empty OCR folder must fall back to the system's";
  // Once the program's OCR folder holds eng.traineddata, it is chosen over the system's.
  std::filesystem::copy_file(SystemData() / "eng.traineddata", ocr / "eng.traineddata");
  EXPECT_EQ(ChooseOcrDataFolder(ocr), ocr);
  // A language found in neither folder raises an error instead of falling back.
  EXPECT_THROW(ChooseOcrDataFolder(ocr, "xx-none"), std::runtime_error);
}

class ZoneReading : public ::testing::Test {
 protected:
  static TesseractZoneReader& SharedReader() {
    static TesseractZoneReader shared;  // the engine loads once for all readings
    return shared;
  }
};

TEST_F(ZoneReading, ReadsTheIdentifierPrintedInTheFormsZone) {
  for (const std::string identifier : {"05 2231-07 12345 1", "12 4410-03 987654 1", "05 2231-07 60 2"}) {
    SCOPED_TRACE(identifier);
    const auto page = testing::DrawFormPage(identifier);
    const auto reading = SharedReader().ReadZone(page, testing::kFormIdentifierZone, SystemData(), kWhitelist);
    EXPECT_EQ(reading.text, identifier);
    EXPECT_GT(reading.confidence, 85.0f);
    EXPECT_LE(reading.confidence, 100.0f);
  }
}

TEST_F(ZoneReading, AnEmptyZoneGivesNoTextAndNoConfidence) {
  const auto reading =
      SharedReader().ReadZone(testing::DrawFormPage(""), testing::kFormIdentifierZone, SystemData(), kWhitelist);
  EXPECT_EQ(reading.text, "");
  // A page with nothing printed gives empty text and a confidence of exactly 0.
  EXPECT_EQ(reading.confidence, 0.0f);
}

TEST_F(ZoneReading, ScannedPagesWithSpecksAndSkewAreReadRightOrNotAtAll) {
  int readRight = 0;
  for (std::uint32_t index = 0; index < 6; ++index) {
    // Six indices times two shifts give 12 readings; shift 20 puts the zone 20 pixels below the
    // print, and a blotted share of 0.0 draws no blots.
    for (const int shift : {0, 20}) {
      const auto scan = testing::DrawScannedFirstPage(index, {shift, 0.0});
      SCOPED_TRACE(scan.look + " shift " + std::to_string(shift));
      const auto reading = SharedReader().ReadZone(scan.page, scan.zone, SystemData(), kWhitelist);
      // An unread page must say why, while a page that is read must match exactly: a wrong reading
      // fails the test.
      if (reading.text.empty()) {
        EXPECT_FALSE(reading.doubt.empty()) << "a page left unread says why";
      } else {
        EXPECT_EQ(reading.text, scan.identifier);
        EXPECT_GE(reading.confidence, 75.0f);
        ++readRight;
      }
      // Specks that touch a frame go with the frame.
      EXPECT_GT(reading.specksRemoved + reading.rulesRemoved, 0) << "the specks drawn near the print are dropped";
      // Skew is compared by absolute value, within 0.2 degrees.
      EXPECT_NEAR(std::abs(reading.skewDegrees), std::abs(scan.skewDegrees), 0.2);
      EXPECT_FALSE(reading.rawTexts.empty());
    }
  }
  EXPECT_GE(readRight, 10) << "of 12";
}

TEST_F(ZoneReading, ABlottedNumberIsNotRead) {
  for (std::uint32_t index = 0; index < 4; ++index) {
    // A blotted share of 1.0 puts a blot on every page, so each must go unread with this exact
    // doubt.
    const auto scan = testing::DrawScannedFirstPage(index, {0, 1.0});
    SCOPED_TRACE(scan.look);
    const auto reading = SharedReader().ReadZone(scan.page, scan.zone, SystemData(), kWhitelist);
    EXPECT_EQ(reading.text, "");
    EXPECT_EQ(reading.doubt, "an ink blot on the line");
  }
}

TEST_F(ZoneReading, AZoneOffThePageIsAnError) {
  const auto page = testing::DrawFormPage("05 2231-07 12345 1");
  // The first zone lies far to the right of the page, and the second has a zero extent.
  EXPECT_THROW(SharedReader().ReadZone(page, {5000, 100, 300, 100}, SystemData(), kWhitelist), std::runtime_error);
  EXPECT_THROW(SharedReader().ReadZone(page, {100, 100, 0, 100}, SystemData(), kWhitelist), std::runtime_error);
}

TEST_F(ZoneReading, AFolderWithoutLanguageDataIsAnError) {
  testing::TempDir empty;
  // A fresh reader, so the engine the shared reader loaded from the system's folder is not reused.
  TesseractZoneReader fresh;
  EXPECT_THROW(fresh.ReadZone(testing::DrawFormPage("05"), testing::kFormIdentifierZone, empty.path(), kWhitelist),
               std::runtime_error);
}

}  // namespace
}  // namespace wexa::adapters
