#include "core/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_program_folder.h"

namespace wexa {
namespace {

using testing::TempProgramFolder;

unsigned Permissions(const std::filesystem::path& file) {
  struct stat info{};
  EXPECT_EQ(::stat(file.c_str(), &info), 0);
  return info.st_mode & 0777;
}

TEST(SecretStore, SealsWithAKeyFileOnlyTheOwnerCanRead) {
  TempProgramFolder folder;
  const auto store = SecretStore::InProgramFolder(folder.path());
  EXPECT_EQ(store.KeyFile(), folder.path() / "WexaImage.key");
  EXPECT_FALSE(store.Open("{secretbox}AAAA")) << "nothing opens before a key exists";
  EXPECT_FALSE(folder.Exists("WexaImage.key")) << "opening does not create the key";

  const auto sealed = store.Seal("pass word&1");
  EXPECT_TRUE(SecretStore::IsSealed(sealed));
  EXPECT_EQ(sealed.find("pass word"), std::string::npos);
  EXPECT_EQ(sealed.find_first_of("\r\n;=[]"), std::string::npos) << "fits an INI value";
  EXPECT_EQ(Permissions(store.KeyFile()), 0600u);
  EXPECT_EQ(std::filesystem::file_size(store.KeyFile()), 32u);

  EXPECT_EQ(store.Open(sealed), "pass word&1");
  EXPECT_EQ(SecretStore::InProgramFolder(folder.path()).Open(sealed), "pass word&1") << "the key is kept";
  EXPECT_NE(store.Seal("pass word&1"), sealed) << "every seal has its own nonce";
  EXPECT_EQ(store.Open(store.Seal("")), "");
}

TEST(SecretStore, OpensNothingThatIsDamagedForeignOrPlain) {
  TempProgramFolder here;
  TempProgramFolder there;
  const auto store = SecretStore::InProgramFolder(here.path());
  const auto sealed = store.Seal("secret");
  std::string flipped = sealed;
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';

  EXPECT_FALSE(SecretStore::InProgramFolder(there.path()).Seal("x").empty());
  const std::string inputs[] = {flipped, sealed.substr(0, 20), "{secretbox}not base64!", "{secretbox}", "secret", ""};
  for (const auto& input : inputs) EXPECT_EQ(store.Open(input), std::nullopt) << input;
  EXPECT_EQ(SecretStore::InProgramFolder(there.path()).Open(sealed), std::nullopt);
  EXPECT_FALSE(SecretStore::IsSealed("secret"));
}

TEST(SecretStore, TightensAKeyFileLeftReadableAndRefusesADamagedOne) {
  TempProgramFolder folder;
  const auto store = SecretStore::InProgramFolder(folder.path());
  const auto sealed = store.Seal("secret");
  std::filesystem::permissions(store.KeyFile(), std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(store.Open(sealed), "secret");
  EXPECT_EQ(Permissions(store.KeyFile()), 0600u);

  folder.Write("WexaImage.key", "too short");
  EXPECT_THROW(store.Seal("secret"), std::runtime_error);
}

}  // namespace
}  // namespace wexa
