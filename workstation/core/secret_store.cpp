#include "core/secret_store.h"

#include "core/base64.h"

namespace wexa {

std::optional<std::vector<unsigned char>> SecretStore::SealedBytes(std::string_view sealedText) {
  if (!IsSealed(sealedText)) return std::nullopt;
  sealedText.remove_prefix(kSealedMarker.size());
  auto bytes = DecodeBase64(sealedText);
  if (!bytes || bytes->size() < SecretBox::kNonceBytes + SecretBox::kAuthenticatorBytes) return std::nullopt;
  return bytes;
}

std::string SecretStore::Seal(std::string_view plain) const {
  return std::string(kSealedMarker) + EncodeBase64(box_.Seal(plain));
}

std::optional<std::string> SecretStore::Open(std::string_view sealedText) const {
  const auto bytes = SealedBytes(sealedText);
  if (!bytes) return std::nullopt;
  return box_.Open(*bytes);
}

}  // namespace wexa
