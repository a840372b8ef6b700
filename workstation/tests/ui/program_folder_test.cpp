// Where the program keeps its files: its own folder when run from a build tree or a copy, the
// user's data folder when installed, with the installation's template copied into it.

#include "program_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;
using wexa::testing::TempProgramFolder;
using wexa::ui::PrepareProgramFolder;
using wexa::ui::ProgramFolderInputs;

constexpr const char* kDataFromProgram = "../share/wexaimage";

class ProgramFolderTest : public ::testing::Test {
 protected:
  // An installation under the temporary folder: bin/WexaImage beside share/wexaimage, whose
  // template holds the default settings and the feeder folder.
  void Install() const {
    root_.Write("prefix/bin/WexaImage", "program");
    root_.Write("prefix/share/wexaimage/program-folder/WexaImage.Ini", "[SCANNER]\nFEEDER=feeder\n");
    root_.Write("prefix/share/wexaimage/program-folder/feeder/README.txt", "pages here");
  }
  fs::path InstalledProgram() const { return root_.path() / "prefix" / "bin" / "WexaImage"; }
  ProgramFolderInputs Inputs(const fs::path& program, std::string xdgDataHome, std::string home) const {
    return {.programFile = program, .installedDataFolder = kDataFromProgram,
            .xdgDataHome = std::move(xdgDataHome), .home = std::move(home)};
  }
  std::string Home() const { return (root_.path() / "home").string(); }

  TempProgramFolder root_;
};

TEST_F(ProgramFolderTest, ProgramOutsideAnInstallationKeepsItsOwnFolder) {
  // A build tree or a copied program: its folder, even with the user's folder named.
  root_.Write("build/ui/WexaImage", "program");
  const fs::path folder = PrepareProgramFolder(Inputs(root_.path() / "build/ui/WexaImage", Home() + "/data", Home()));
  EXPECT_EQ(folder, root_.path() / "build/ui");
  EXPECT_FALSE(fs::exists(Home())) << "nothing is created for the user";
}

TEST_F(ProgramFolderTest, InstalledProgramUsesTheUsersDataFolder) {
  Install();
  struct Case {
    const char* what;
    std::string xdgDataHome;
    std::string home;
    fs::path expected;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME set", Home() + "/data", Home(), fs::path(Home()) / "data/WexaImage"},
      {"XDG_DATA_HOME unset", "", Home(), fs::path(Home()) / ".local/share/WexaImage"},
      {"XDG_DATA_HOME relative: ignored", "data", Home(), fs::path(Home()) / ".local/share/WexaImage"},
      {"no HOME, XDG_DATA_HOME set", Home() + "/xdg", "", fs::path(Home()) / "xdg/WexaImage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = PrepareProgramFolder(Inputs(InstalledProgram(), c.xdgDataHome, c.home));
    EXPECT_EQ(folder, c.expected);
    EXPECT_FALSE(fs::exists(InstalledProgram().parent_path() / "WexaImage.Ini")) << "nothing beside the program";
    // The template's files, and a folder only its owner may enter: it holds passwords.
    EXPECT_TRUE(fs::is_regular_file(folder / "WexaImage.Ini"));
    EXPECT_TRUE(fs::is_regular_file(folder / "feeder/README.txt"));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  }
}

TEST_F(ProgramFolderTest, LaterStartsCopyOnlyWhatTheUsersFolderLacks) {
  Install();
  const auto inputs = Inputs(InstalledProgram(), Home() + "/data", Home());
  const fs::path folder = PrepareProgramFolder(inputs);
  // The user's own settings and scans stay; a removed template file comes back.
  root_.Write("home/data/WexaImage/WexaImage.Ini", "[SCANNER]\nDEVICE=test:0\n");
  root_.Write("home/data/WexaImage/scan/05 2231-07 1001 1.pdf", "page");
  fs::remove_all(folder / "feeder");
  // The user may open the folder to others; a later start leaves that choice alone.
  fs::permissions(folder, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);

  EXPECT_EQ(PrepareProgramFolder(inputs), folder);
  EXPECT_EQ(root_.Read("home/data/WexaImage/WexaImage.Ini"), "[SCANNER]\nDEVICE=test:0\n");
  EXPECT_EQ(root_.Read("home/data/WexaImage/scan/05 2231-07 1001 1.pdf"), "page");
  EXPECT_EQ(root_.Read("home/data/WexaImage/feeder/README.txt"), "pages here");
  EXPECT_TRUE((fs::status(folder).permissions() & fs::perms::group_read) != fs::perms::none);
}

TEST_F(ProgramFolderTest, InstalledProgramWithoutAnyUserFolderIsAnError) {
  Install();
  try {
    PrepareProgramFolder(Inputs(InstalledProgram(), "", ""));
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("neither XDG_DATA_HOME nor HOME is set"), std::string::npos)
        << error.what();
  }
}

TEST_F(ProgramFolderTest, UserFolderThatCannotBeCreatedIsAnError) {
  Install();
  // A file where the data folder's parent should be.
  root_.Write("home/data", "not a folder");
  EXPECT_THROW(PrepareProgramFolder(Inputs(InstalledProgram(), Home() + "/data", Home())), std::runtime_error);
}

}  // namespace
