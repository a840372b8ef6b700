#pragma once
// A SecretBox for the workflow's tests: it seals reversibly under an installation name of its own,
// so that a box of another name cannot open what this one sealed, and can be told that its key file
// is damaged. Its sealed text is hexadecimal: a nonce byte, the installation's tag, then the secret
// mixed with the nonce. It counts the texts it was asked to open.

#include <optional>
#include <string>

#include "core/secret_box.h"

namespace wexa::testing {

class TestSecretBox : public SecretBox {
 public:
  explicit TestSecretBox(std::string installation = "this workstation");

  // Set: every use raises KeyFileError with this text.
  std::optional<std::string> keyProblem;
  int opened = 0;

  const std::filesystem::path& KeyFile() const override { return keyFile_; }
  std::string Seal(std::string_view plain) override;
  std::optional<std::string> Open(std::string_view sealed) override;

 private:
  std::string Tag() const;

  std::string installation_;
  std::filesystem::path keyFile_ = "WexaImage.key";
  unsigned char nonce_ = 0;
};

}  // namespace wexa::testing
