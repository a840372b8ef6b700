#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wexa {

// Protects a secret (the FTP password of a backup settings file) with a key
// that belongs to this installation. The key lives in its own file, readable
// and writable by the owner only, created on first use. A sealed text is
// printable (base64 of nonce and box) so that it fits an INI value.
class SecretStore {
 public:
  // Name of the key file, kept in the program folder beside the zone
  // settings file "WexaImage.Ini".
  static constexpr std::string_view kKeyFileName = "WexaImage.key";

  explicit SecretStore(std::filesystem::path key_file);

  static SecretStore inProgramFolder(const std::filesystem::path& program_folder);

  // Seals plain text; creates the key file when it does not exist yet.
  // Throws std::runtime_error when the key file cannot be created or read.
  std::string seal(std::string_view plain) const;

  // The plain text of a sealed text, or nothing when the text is damaged or
  // was sealed with another installation's key (or no key file exists).
  std::optional<std::string> open(std::string_view sealed) const;

  const std::filesystem::path& keyFile() const { return key_file_; }

 private:
  std::filesystem::path key_file_;
};

}  // namespace wexa
