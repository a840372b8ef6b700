#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wexa {

// Protects a secret (the FTP password of a backup settings file) with a key
// that belongs to this installation. The key lives in its own file, readable
// and writable by the owner only, created on first use. A sealed text is
// printable (a marker, then base64 of nonce and box) so that it fits an INI
// value where older files hold the secret in plain text.
class SecretStore {
 public:
  // Name of the key file, kept in the program folder beside the zone
  // settings file "WexaImage.Ini".
  static constexpr std::string_view kKeyFileName = "WexaImage.key";
  // Start of every sealed text. A plain password that starts like this and
  // also opens with our key cannot occur (the box carries an authenticator).
  static constexpr std::string_view kSealedMarker = "{secretbox}";

  static bool IsSealed(std::string_view text) { return text.starts_with(kSealedMarker); }

  explicit SecretStore(std::filesystem::path keyFile);

  static SecretStore InProgramFolder(const std::filesystem::path& programFolder);

  // Seals plain text; creates the key file when it does not exist yet.
  // Throws std::runtime_error when the key file cannot be created or read.
  std::string Seal(std::string_view plain) const;

  // The plain text of a sealed text, or nothing when it is not sealed, is
  // damaged, or was sealed with another installation's key.
  std::optional<std::string> Open(std::string_view sealed) const;

  const std::filesystem::path& KeyFile() const { return keyFile_; }

 private:
  std::filesystem::path keyFile_;
};

}  // namespace wexa
