#pragma once
// The installation's key and the cryptography that protect the FTP password in a backup settings
// file. Implemented in adapters/ (adapters/sodium_secret_box.h): the key lives in a file beside the
// program that only its owner may read, and is created whole or not at all.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wexa {

// The key file cannot be read, is damaged or cannot be created. The text names the file and tells
// the operator what to do.
class KeyFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SecretBox {
 public:
  // A sealed secret is a fresh nonce followed by the box: the secret and its authenticator. It is
  // kept as text, in base64 with the standard alphabet and "=" padding, so that it fits an INI value.
  static constexpr std::size_t kNonceBytes = 24;
  static constexpr std::size_t kAuthenticatorBytes = 16;

  virtual ~SecretBox() = default;

  virtual const std::filesystem::path& KeyFile() const = 0;
  // The sealed text of plain under the installation's key; creates the key file first when there is
  // none. Raises KeyFileError when the key cannot be read or made.
  virtual std::string Seal(std::string_view plain) = 0;
  // The secret of a sealed text; nothing when the text is not the base64 of at least a nonce and an
  // authenticator (refused before the key is read), when it was not sealed with this installation's
  // key, or when there is no key yet. Raises KeyFileError when the key file cannot be read or is
  // damaged.
  virtual std::optional<std::string> Open(std::string_view sealed) = 0;
};

// Seals nothing: the workstation's box until the program attaches one. Every use raises an error,
// so that no password is ever written unprotected.
class NoSecretBox final : public SecretBox {
 public:
  const std::filesystem::path& KeyFile() const override { return none_; }
  std::string Seal(std::string_view) override { throw Unavailable(); }
  std::optional<std::string> Open(std::string_view) override { throw Unavailable(); }

 private:
  static KeyFileError Unavailable() { return KeyFileError("Password protection is not available."); }
  std::filesystem::path none_;
};

}  // namespace wexa
