/*
 * Puts kSealedMarker in front of the box's sealed text and strips it before opening, so unmarked
 * text is refused without touching the box.
 */
#include "core/secret_store.h"

namespace wexa {

std::string SecretStore::Seal(std::string_view plain) const {
  return std::string(kSealedMarker) + box_.Seal(plain);
}

std::optional<std::string> SecretStore::Open(std::string_view sealedText) const {
  if (!IsSealed(sealedText)) return std::nullopt;
  sealedText.remove_prefix(kSealedMarker.size());
  return box_.Open(sealedText);
}

}  // namespace wexa
