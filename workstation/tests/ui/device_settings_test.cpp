// The installation's device settings as "WexaImage.Ini" gives them: defaults when a key is absent,
// the limits in whole seconds, and an error naming the key and the file for a value out of range.
#include "device_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/temp_program_folder.h"

namespace wexa::ui {
namespace {

using namespace std::chrono_literals;
using testing::TempProgramFolder;

TEST(DeviceSettings, LimitsComeFromTheirSectionsOrTheirDefaults) {
  TempProgramFolder folder;
  const DeviceSettings defaults = ReadDeviceSettings(folder.path());
  EXPECT_EQ(defaults.scannerStallTimeout, 60s);
  EXPECT_EQ(defaults.ftpConnectTimeout, 20s);
  EXPECT_EQ(defaults.ftpReplyTimeout, 30s);
  EXPECT_EQ(defaults.ftpStallTimeout, 30s);

  folder.Write("WexaImage.Ini",
               "[SCANNER]\nSTALLTIMEOUT=5\n[FTPCLIENT]\nCONNECTTIMEOUT=2\nREPLYTIMEOUT=3\nSTALLTIMEOUT=3600\n");
  const DeviceSettings set = ReadDeviceSettings(folder.path());
  EXPECT_EQ(set.scannerStallTimeout, 5s);
  EXPECT_EQ(set.ftpConnectTimeout, 2s);
  EXPECT_EQ(set.ftpReplyTimeout, 3s);
  EXPECT_EQ(set.ftpStallTimeout, 3600s);
}

TEST(DeviceSettings, ALimitThatCannotBeUsedIsNamed) {
  const struct {
    const char* section;
    const char* value;
  } cases[] = {{"SCANNER", "0"}, {"SCANNER", "3601"}, {"SCANNER", "ten"}, {"SCANNER", "-1"},
               {"FTPCLIENT", "0"}, {"FTPCLIENT", "5s"}};
  for (const auto& c : cases) {
    TempProgramFolder folder;
    folder.Write("WexaImage.Ini", std::string("[") + c.section + "]\nSTALLTIMEOUT=" + c.value + "\n");
    try {
      ReadDeviceSettings(folder.path());
      ADD_FAILURE() << c.section << " " << c.value << " was taken";
    } catch (const std::runtime_error& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find(std::string("STALLTIMEOUT of section ") + c.section), std::string::npos) << text;
      EXPECT_NE(text.find("WexaImage.Ini"), std::string::npos) << text;
      EXPECT_NE(text.find("from 1 to 3600"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace wexa::ui
