// The protected password over the real cryptography and key file.
#include "adapters/sodium_secret_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <functional>

#include "core/secret_store.h"
#include "support/temp_program_folder.h"

// The folder of a test may refuse hard links, as vfat, exFAT and some network shares do: link()
// of this program then fails as it does there. Every other call goes to the C library's link().
namespace {
std::atomic<bool> noHardLinks{false};
}  // namespace

extern "C" int link(const char* from, const char* to) noexcept {
  if (noHardLinks) {
    errno = EPERM;
    return -1;
  }
  using Link = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
  return real(from, to);
}

namespace wexa::adapters {
namespace {

using testing::TempProgramFolder;

unsigned Permissions(const std::filesystem::path& file) {
  struct stat info{};
  EXPECT_EQ(::stat(file.c_str(), &info), 0);
  return info.st_mode & 0777;
}

SodiumSecretBox BoxIn(const TempProgramFolder& folder) {
  return SodiumSecretBox(folder.path() / SecretStore::kKeyFileName);
}

TEST(SodiumSecretBox, SealsWithAWholeKeyFileOnlyTheOwnerCanRead) {
  TempProgramFolder folder;
  auto box = BoxIn(folder);
  const SecretStore store(box);
  EXPECT_EQ(store.KeyFile(), folder.path() / "WexaImage.key");
  const std::string noKeyYet = "{secretbox}" + std::string(56, 'A');
  EXPECT_EQ(store.Open(noKeyYet), std::nullopt) << "nothing opens before a key exists";
  EXPECT_FALSE(folder.Exists("WexaImage.key")) << "opening does not create the key";

  const auto sealed = store.Seal("pass word&1");
  EXPECT_EQ(sealed.find("pass word"), std::string::npos);
  // The marker, then nonce, authenticator and 11 secret bytes in padded base64: fits an INI value.
  EXPECT_EQ(sealed.size(), SecretStore::kSealedMarker.size() + 68);
  EXPECT_EQ(sealed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=",
                                     SecretStore::kSealedMarker.size()),
            std::string::npos);
  EXPECT_EQ(Permissions(store.KeyFile()), 0600u);
  EXPECT_EQ(std::filesystem::file_size(store.KeyFile()), 32u);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"WexaImage.key"}) << "no temporary file is left behind";

  EXPECT_EQ(store.Open(sealed), "pass word&1");
  auto again = BoxIn(folder);
  EXPECT_EQ(SecretStore(again).Open(sealed), "pass word&1") << "the key is kept";
  EXPECT_NE(store.Seal("pass word&1"), sealed) << "every seal has its own nonce";
  EXPECT_EQ(store.Open(store.Seal("")), "");
}

// Without hard links the key is claimed by an exclusive create and renamed into place: it is
// made whole, kept, and a second box finds it rather than making its own.
TEST(SodiumSecretBox, MakesItsKeyWhereTheFileSystemHasNoHardLinks) {
  TempProgramFolder folder;
  noHardLinks = true;
  auto box = BoxIn(folder);
  const SecretStore store(box);
  const auto sealed = store.Seal("pass word&1");
  auto other = BoxIn(folder);
  const auto opened = SecretStore(other).Open(sealed);
  noHardLinks = false;
  EXPECT_EQ(opened, "pass word&1");
  EXPECT_EQ(std::filesystem::file_size(store.KeyFile()), 32u);
  EXPECT_EQ(Permissions(store.KeyFile()), 0600u);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"WexaImage.key"}) << "no temporary file is left behind";
}

TEST(SodiumSecretBox, OpensNothingDamagedOrForeign) {
  TempProgramFolder here;
  TempProgramFolder there;
  auto box = BoxIn(here);
  auto foreign = BoxIn(there);
  const SecretStore store(box);
  const auto sealed = store.Seal("secret");
  std::string flipped = sealed;
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(store.Open(flipped), std::nullopt);
  SecretStore(foreign).Seal("x");
  EXPECT_EQ(SecretStore(foreign).Open(sealed), std::nullopt);
}

TEST(SodiumSecretBox, TightensAKeyLeftReadableAndNamesAKeyFileThatCannotBeUsed) {
  TempProgramFolder folder;
  auto box = BoxIn(folder);
  const SecretStore store(box);
  const auto sealed = store.Seal("secret");
  std::filesystem::permissions(store.KeyFile(), std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(store.Open(sealed), "secret");
  EXPECT_EQ(Permissions(store.KeyFile()), 0600u);

  // An empty key is what an interrupted creation used to leave; it is reported like a damaged one.
  for (const std::string& content : std::vector<std::string>{"", "too short", std::string(33, 'k')}) {
    folder.Write("WexaImage.key", content);
    for (const auto& use : {std::function<void()>([&] { store.Seal("secret"); }),
                            std::function<void()>([&] { store.Open(sealed); })}) {
      try {
        use();
        ADD_FAILURE() << "a key of " << content.size() << " bytes was used";
      } catch (const KeyFileError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(store.KeyFile().string()), std::string::npos) << text;
        EXPECT_NE(text.find("damaged: it holds " + std::to_string(content.size()) + " bytes"), std::string::npos) << text;
        EXPECT_NE(text.find("Move it out of the program folder"), std::string::npos) << text;
      }
    }
    EXPECT_EQ(folder.Read("WexaImage.key"), content) << "a damaged key is never replaced behind the operator's back";
  }
}

TEST(SodiumSecretBox, RefusesWhatIsNotASealedTextBeforeReadingTheKey) {
  TempProgramFolder folder;
  auto box = BoxIn(folder);
  const SecretStore store(box);
  const std::string sealed = store.Seal("secret");
  // A damaged key makes every use of it raise an error, so a quiet refusal shows the key was not read.
  folder.Write("WexaImage.key", "too short");
  const std::string tooShort(52, 'A');  // 39 bytes: less than a nonce and an authenticator
  for (const std::string& text : std::vector<std::string>{
           "", "Zg=", "Zg", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v=A==", "=m9v", "Zm-v", "Zm9\n", tooShort,
           sealed.substr(SecretStore::kSealedMarker.size()) + "A", std::string("AAAA\0AAA", 8)}) {
    EXPECT_EQ(box.Open(text), std::nullopt) << text;
  }
  EXPECT_THROW(box.Open(std::string(56, 'A')), KeyFileError) << "a text that could be sealed needs the key";
}

}  // namespace
}  // namespace wexa::adapters
