#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/secret_box.h"

namespace wexa {

// The protected form of a secret (the FTP password of a backup settings file): a marker, then the
// sealed text of the installation's SecretBox, so that it fits an INI value where older files hold
// the secret in plain text.
class SecretStore {
 public:
  // Name of the key file, kept in the program folder beside the zone settings file "WexaImage.Ini".
  static constexpr std::string_view kKeyFileName = "WexaImage.key";
  // Start of every sealed text. A plain password that starts like this and also opens with our key
  // cannot occur (the box carries an authenticator).
  static constexpr std::string_view kSealedMarker = "{secretbox}";

  static bool IsSealed(std::string_view text) { return text.starts_with(kSealedMarker); }

  explicit SecretStore(SecretBox& box) : box_(box) {}

  // Seals plain text; creates the key file when it does not exist yet. KeyFileError when the key
  // cannot be read or made.
  std::string Seal(std::string_view plain) const;

  // The plain text of a sealed text, or nothing when it is not sealed, is damaged, or was sealed
  // with another installation's key. A text without the marker never reaches the box. KeyFileError when this installation's key file is unreadable
  // or damaged.
  std::optional<std::string> Open(std::string_view sealedText) const;

  const std::filesystem::path& KeyFile() const { return box_.KeyFile(); }

 private:
  SecretBox& box_;
};

}  // namespace wexa
