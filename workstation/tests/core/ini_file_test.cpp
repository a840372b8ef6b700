#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/synced_files.h"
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

// Settings reported written survive a power cut: the new file is on the disk before it replaces
// the old one, and the replacement is synced with its folder.
TEST_F(IniFileTest, EveryWriteIsOnTheDiskBeforeItReplacesTheFile) {
  testing::SyncedFiles synced;
  IniFile(path).WriteString("SCANDEF", "NAME", "TEST FORMS");
  auto passing = path;
  passing += ".tmp";
  EXPECT_TRUE(synced.Contains(passing));
  EXPECT_TRUE(synced.Contains(folder.path()));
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

// Blanks and tabs around a value, and quotes enclosing it, are dropped by every reader of the
// file; such values are written quoted. ") " once came back as ")".
TEST_F(IniFileTest, ValuesComeBackExactlyAsWritten) {
  const std::pair<std::string, std::string> cases[] = {
      {") ", "\") \""},          {" lead", "\" lead\""},          {"trail\t", "\"trail\t\""},
      {"\t both \t", "\"\t both \t\""}, {"\"quoted\"", "\"\"quoted\"\""}, {"'single'", "\"'single'\""},
      {"\"", "\""},             {"\"half", "\"half"},            {"a \"mid\" b", "a \"mid\" b"},
      {"", ""},                 {"plain", "plain"},
  };
  for (const auto& [value, stored] : cases) {
    IniFile(path).WriteString("FTP", "Password", value);
    EXPECT_EQ(NonEmptyLines(folder.Read("WexaImage.Ini")).back(), "Password=" + stored) << '"' << value << '"';
    EXPECT_EQ(IniFile(path).ReadString("FTP", "Password", "default"), value);
  }
}

TEST_F(IniFileTest, QuotesAroundAValueInAFileAreNotPartOfIt) {
  folder.Write("WexaImage.Ini", "[FTP]\r\nSERVER=\"host\"\r\nUserName= ' name ' \r\nPassword=\"x'\r\n");
  const IniFile file(path);
  EXPECT_EQ(file.ReadString("FTP", "SERVER", ""), "host");
  EXPECT_EQ(file.ReadString("FTP", "UserName", ""), " name ");
  EXPECT_EQ(file.ReadString("FTP", "Password", ""), "\"x'");
  EXPECT_EQ(file.ReadString("FTP", "FTPPATH", "\"default\""), "\"default\"");
}

TEST_F(IniFileTest, ValuesThatWouldSplitTheLineAreRefused) {
  IniFile file(path);
  file.WriteString("FTP", "SERVER", "host");
  const std::string before = folder.Read("WexaImage.Ini");
  for (const std::string& value : {std::string("a\r\nSERVER=evil"), std::string("a\nb"), std::string("a\rb"),
                                  std::string("a\0b", 3)}) {
    EXPECT_THROW(file.WriteString("FTP", "SERVER", value), IniFileError);
    EXPECT_EQ(folder.Read("WexaImage.Ini"), before);
    EXPECT_EQ(IniFile(path).ReadString("FTP", "SERVER", ""), "host");
  }
}

// A "[" line without its "]" is no section: the keys below it stay where Windows reads them, and a
// save loses nothing. It once merged with the next line into one section name and broke both.
TEST_F(IniFileTest, SectionLineWithoutItsBracketIsKeptAsAComment) {
  folder.Write("WexaImage.Ini", "[FTP]\r\nSERVER=host\r\n  [FTPTEST\r\nUserName=scanner\r\n[UPLOAD]\r\nDATETIME=now\r\n");
  IniFile file(path);
  EXPECT_EQ(file.ReadString("FTP", "UserName", ""), "scanner");
  file.WriteString("UPLOAD", "DATETIME", "later");

  const IniFile reread(path);
  EXPECT_EQ(reread.ReadString("FTP", "SERVER", ""), "host");
  EXPECT_EQ(reread.ReadString("FTP", "UserName", ""), "scanner");
  EXPECT_EQ(reread.ReadString("UPLOAD", "DATETIME", ""), "later");
  EXPECT_FALSE(reread.SectionExists("FTPTEST"));
  EXPECT_NE(folder.Read("WexaImage.Ini").find(";  [FTPTEST\r\n"), std::string::npos);

  // The same on the first line, behind a UTF-8 byte-order mark.
  folder.Write("WexaImage.Ini", "\xEF\xBB\xBF[FTP\r\nSERVER=host\r\n");
  IniFile(path).WriteString("UPLOAD", "DATETIME", "later");
  EXPECT_EQ(IniFile(path).ReadString("", "SERVER", ""), "host");

  // A first key whose name starts with the mark's bytes keeps them through a save.
  folder.Write("WexaImage.Ini", "\r\n\xEF\xBB\xBFkey=1\r\n");
  IniFile(path).WriteString("UPLOAD", "DATETIME", "later");
  EXPECT_EQ(IniFile(path).ReadString("", "\xEF\xBB\xBFkey", ""), "1");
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
