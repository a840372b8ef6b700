#include "support/test_secret_box.h"

#include <algorithm>

namespace wexa::testing {

TestSecretBox::TestSecretBox(std::string installation) : installation_(std::move(installation)) {}

std::vector<unsigned char> TestSecretBox::Authenticator() const {
  std::vector<unsigned char> tag(kAuthenticatorBytes, '#');
  std::copy_n(installation_.begin(), std::min(installation_.size(), tag.size()), tag.begin());
  return tag;
}

std::vector<unsigned char> TestSecretBox::Seal(std::string_view plain) {
  if (keyProblem) throw KeyFileError(*keyProblem);
  std::vector<unsigned char> sealed(kNonceBytes, ++nonce_);
  const auto tag = Authenticator();
  sealed.insert(sealed.end(), tag.begin(), tag.end());
  for (const char c : plain) sealed.push_back(static_cast<unsigned char>(c) ^ nonce_);
  return sealed;
}

std::optional<std::string> TestSecretBox::Open(std::span<const unsigned char> nonceAndBox) {
  ++opened;
  if (keyProblem) throw KeyFileError(*keyProblem);
  const auto tag = Authenticator();
  if (!std::equal(tag.begin(), tag.end(), nonceAndBox.begin() + kNonceBytes)) return std::nullopt;
  std::string plain;
  for (auto c : nonceAndBox.subspan(kNonceBytes + kAuthenticatorBytes)) plain += static_cast<char>(c ^ nonceAndBox[0]);
  return plain;
}

}  // namespace wexa::testing
