#pragma once

#include <filesystem>

#include "core/secret_box.h"

namespace wexa::adapters {

// The core's SecretBox over libsodium's secretbox (XSalsa20-Poly1305) and its base64, with a
// 32-byte key kept in keyFile, readable and writable by its owner only (a key found readable by
// others is tightened back). The key file is created whole or not at all: written to a temporary
// file, synced, then linked into place, so an interrupted start never leaves an empty key, and of
// two programs creating it at once both end up with the same key.
class SodiumSecretBox : public SecretBox {
 public:
  explicit SodiumSecretBox(std::filesystem::path keyFile);

  const std::filesystem::path& KeyFile() const override { return keyFile_; }
  std::string Seal(std::string_view plain) override;
  std::optional<std::string> Open(std::string_view sealed) override;

 private:
  std::filesystem::path keyFile_;
};

}  // namespace wexa::adapters
