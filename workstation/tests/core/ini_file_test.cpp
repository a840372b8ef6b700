#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_program_folder.h"

namespace wexa {
namespace {

using testing::TempProgramFolder;

// The file's lines without their CR LF, blank lines left out.
std::vector<std::string> NonEmptyLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class IniFileTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;
  std::filesystem::path path = folder.path() / "WexaImage.Ini";
};

TEST_F(IniFileTest, WritesAtOnceAsWindowsIniWithCrLf) {
  IniFile file(path);
  EXPECT_FALSE(file.FileExists());
  file.WriteString("SCANSET0", "NAME", "ACTUAL SIZE");
  file.WriteString("SCANSET0", "TOP", "140");
  file.WriteString("SCANDEF", "NAME", "ACTUAL SIZE");

  EXPECT_TRUE(file.FileExists());
  const auto bytes = folder.Read("WexaImage.Ini");
  EXPECT_EQ(NonEmptyLines(bytes),
            (std::vector<std::string>{"[SCANSET0]", "NAME=ACTUAL SIZE", "TOP=140", "[SCANDEF]", "NAME=ACTUAL SIZE"}));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at " << i;
    }
  }
}

TEST_F(IniFileTest, MatchesSectionsAndKeysRegardlessOfCase) {
  folder.Write("WexaImage.Ini", "[ScanSet0]\r\nName = Mailed In\r\n[FTP]\r\npassword=x=y\r\n");
  IniFile file(path);
  EXPECT_TRUE(file.SectionExists("SCANSET0"));
  EXPECT_TRUE(file.ValueExists("scanset0", "NAME"));
  EXPECT_EQ(file.ReadString("SCANSET0", "NAME", ""), "Mailed In");
  EXPECT_EQ(file.ReadString("ftp", "Password", ""), "x=y");

  file.WriteString("SCANSET0", "NAME", "OTHER");
  IniFile reread(path);
  EXPECT_EQ(reread.ReadString("scanset0", "name", ""), "OTHER");
  EXPECT_FALSE(reread.SectionExists("SCANSET00"));
}

TEST_F(IniFileTest, GivesDefaultsForWhatIsMissing) {
  folder.Write("WexaImage.Ini", "[SCANSET0]\r\nNAME=A\r\n[EMPTY]\r\n");
  IniFile file(path);
  EXPECT_EQ(file.ReadString("SCANSET0", "DPI", "300"), "300");
  EXPECT_EQ(file.ReadString("SCANSET9", "NAME", "MAILED IN"), "MAILED IN");
  EXPECT_FALSE(file.ValueExists("SCANSET0", "DPI"));
  EXPECT_TRUE(file.SectionExists("EMPTY"));
  EXPECT_FALSE(file.ValueExists("EMPTY", "NAME"));
}

TEST_F(IniFileTest, EraseSectionRemovesItFromDisk) {
  IniFile file(path);
  file.WriteString("SCANSET0", "NAME", "A");
  file.WriteString("SCANSET1", "NAME", "B");
  file.EraseSection("scanset1");
  EXPECT_FALSE(file.SectionExists("SCANSET1"));
  EXPECT_FALSE(IniFile(path).SectionExists("SCANSET1"));
  EXPECT_TRUE(IniFile(path).SectionExists("SCANSET0"));
}

TEST_F(IniFileTest, FailedWriteRaisesAndLeavesNoFile) {
  IniFile file(folder.path() / "missing folder" / "Wexa.ini");
  EXPECT_THROW(file.WriteString("FTP", "SERVER", "host"), IniFileError);
  EXPECT_FALSE(file.FileExists());
}

TEST_F(IniFileTest, UnreadableFileRaises) {
  std::filesystem::create_directory(path);  // a folder where the file should be
  EXPECT_THROW(IniFile{path}, IniFileError);
}

}  // namespace
}  // namespace wexa
