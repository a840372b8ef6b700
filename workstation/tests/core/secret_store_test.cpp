/*
 * Tests for SecretStore, which seals a text through a secret box and puts kSealedMarker in front,
 * so sealed and plain values can be told apart. A sealed text opens only with the box it was
 * sealed with. Anything without the marker is refused before the box is asked, and key-file
 * problems come out as KeyFileError.
 */
#include "core/secret_store.h"

#include <gtest/gtest.h>

#include "support/test_secret_box.h"

namespace wexa {
namespace {

using testing::TestSecretBox;

TEST(SecretStore, SealsBehindTheMarkerAndOpensWithTheSameInstallationOnly) {
  TestSecretBox here;
  TestSecretBox there("another workstation");
  const SecretStore store(here);
  const auto sealed = store.Seal("pass word&1");
  EXPECT_TRUE(SecretStore::IsSealed(sealed));
  // The sealed form holds no readable trace of the plain text, and the empty text round-trips as
  // well.
  EXPECT_EQ(sealed.find("pass word"), std::string::npos);
  EXPECT_EQ(store.Open(sealed), "pass word&1");
  EXPECT_EQ(store.Open(store.Seal("")), "");
  EXPECT_EQ(SecretStore(there).Open(sealed), std::nullopt);
}

TEST(SecretStore, HandsOnlyTextBehindTheMarkerToTheBox) {
  TestSecretBox box;
  const SecretStore store(box);
  const std::string sealed = store.Seal("secret");
  const std::string unmarked = sealed.substr(SecretStore::kSealedMarker.size());
  // Marker fragments, a sealed text with a blank in front and a sealed text with the marker
  // stripped all count as unsealed. The box is never asked, so its open count stays at zero.
  for (const std::string& text : std::vector<std::string>{"", "plain", "secretbox}", "{secretbo", " " + sealed, unmarked}) {
    EXPECT_FALSE(SecretStore::IsSealed(text)) << text;
    EXPECT_EQ(store.Open(text), std::nullopt) << text;
  }
  EXPECT_EQ(box.opened, 0);
  // Behind the marker, anything that is not a sealed text is the box's to refuse.
  for (const std::string& text : std::vector<std::string>{"{secretbox}", "{secretbox}not sealed", sealed + "0"}) {
    EXPECT_EQ(store.Open(text), std::nullopt) << text;
  }
  EXPECT_EQ(box.opened, 3);
}

TEST(SecretStore, PassesOnAKeyThatCannotBeUsed) {
  TestSecretBox box;
  const SecretStore store(box);
  const auto sealed = store.Seal("secret");
  // Once the box reports a key problem, both sealing and opening throw, even for a text sealed
  // before the problem.
  box.keyProblem = "The key file is damaged.";
  EXPECT_THROW(store.Seal("secret"), KeyFileError);
  EXPECT_THROW(store.Open(sealed), KeyFileError);
}

}  // namespace
}  // namespace wexa
