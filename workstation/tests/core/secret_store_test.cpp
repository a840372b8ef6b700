#include "core/secret_store.h"

#include <gtest/gtest.h>

#include "core/base64.h"
#include "support/test_secret_box.h"

namespace wexa {
namespace {

using testing::TestSecretBox;

std::vector<unsigned char> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> vectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(EncodeBase64(Bytes(plain)), encoded);
    EXPECT_EQ(DecodeBase64(encoded), Bytes(plain)) << encoded;
  }
  const std::vector<unsigned char> all = [] {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<unsigned char>(i));
    return bytes;
  }();
  EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v=A==", "=m9v", "Zm-v", "Zm9\n"})
    EXPECT_EQ(DecodeBase64(bad), std::nullopt) << bad;
}

TEST(SecretStore, SealsIntoAnIniValueAndOpensWithTheSameInstallationOnly) {
  TestSecretBox here;
  TestSecretBox there("another workstation");
  const SecretStore store(here);
  const auto sealed = store.Seal("pass word&1");
  EXPECT_TRUE(SecretStore::IsSealed(sealed));
  EXPECT_EQ(sealed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=",
                                     SecretStore::kSealedMarker.size()),
            std::string::npos)
      << "fits an INI value";
  EXPECT_EQ(store.Open(sealed), "pass word&1");
  EXPECT_EQ(store.Open(store.Seal("")), "");
  EXPECT_EQ(SecretStore(there).Open(sealed), std::nullopt);
}

TEST(SecretStore, RefusesMalformedTextWithoutAskingTheBox) {
  TestSecretBox box;
  const SecretStore store(box);
  const std::string shortBox = "{secretbox}" + EncodeBase64(std::vector<unsigned char>(39, 'x'));
  for (const std::string& text : std::vector<std::string>{"", "plain", "{secretbox}", "{secretbox}=", "{secretbox}not base64!",
                                 "{secretbox}AAAA", shortBox}) {
    EXPECT_EQ(SecretStore::SealedBytes(text), std::nullopt) << text;
    EXPECT_EQ(store.Open(text), std::nullopt) << text;
  }
  EXPECT_EQ(box.opened, 0);
}

TEST(SecretStore, PassesOnAKeyThatCannotBeUsed) {
  TestSecretBox box;
  const SecretStore store(box);
  const auto sealed = store.Seal("secret");
  box.keyProblem = "The key file is damaged.";
  EXPECT_THROW(store.Seal("secret"), KeyFileError);
  EXPECT_THROW(store.Open(sealed), KeyFileError);
}

}  // namespace
}  // namespace wexa
