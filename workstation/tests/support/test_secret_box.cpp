/*
 * Seals a secret as lowercase hexadecimal: a nonce byte that rises by one per seal, the tag built
 * from the installation name, then each plain byte XORed with the nonce. Open undoes this only
 * when the text is valid hex and carries this box's own tag. A set keyProblem makes both Seal and
 * Open throw.
 */
#include "support/test_secret_box.h"

#include <algorithm>

namespace wexa::testing {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

void AppendHex(std::string& text, unsigned char byte) {
  text += kDigits[byte >> 4];
  text += kDigits[byte & 0xF];
}

std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const char* high = std::find(kDigits, kDigits + 16, text[i]);
    const char* low = std::find(kDigits, kDigits + 16, text[i + 1]);
    if (high == kDigits + 16 || low == kDigits + 16) return std::nullopt;
    // The digit positions give the two nibbles, so "4f" becomes 4 << 4 | 15 = 79; uppercase digits
    // are not in the table and make the text unreadable.
    bytes += static_cast<char>((high - kDigits) << 4 | (low - kDigits));
  }
  return bytes;
}

}  // namespace

TestSecretBox::TestSecretBox(std::string installation) : installation_(std::move(installation)) {}

std::string TestSecretBox::Tag() const {
  std::string tag(kAuthenticatorBytes, '#');
  // Names longer than the tag are cut and shorter ones padded with '#', so two names that share
  // their first kAuthenticatorBytes characters give the same tag.
  std::copy_n(installation_.begin(), std::min(installation_.size(), tag.size()), tag.begin());
  return tag;
}

std::string TestSecretBox::Seal(std::string_view plain) {
  if (keyProblem) throw KeyFileError(*keyProblem);
  // The nonce is an unsigned char: the first seal uses 1, and after 255 it wraps to 0, which
  // leaves the secret's bytes unmixed.
  ++nonce_;
  std::string sealed;
  AppendHex(sealed, nonce_);
  for (const char c : Tag()) AppendHex(sealed, static_cast<unsigned char>(c));
  for (const char c : plain) AppendHex(sealed, static_cast<unsigned char>(c) ^ nonce_);
  return sealed;
}

std::optional<std::string> TestSecretBox::Open(std::string_view sealed) {
  // Counted before the key check, so an attempt that throws still counts.
  ++opened;
  if (keyProblem) throw KeyFileError(*keyProblem);
  const auto bytes = FromHex(sealed);
  // Odd-length or non-hex text, text too short for nonce and tag, or another box's tag gives
  // nullopt rather than an exception.
  if (!bytes || bytes->size() < 1 + kAuthenticatorBytes || bytes->substr(1, kAuthenticatorBytes) != Tag()) {
    return std::nullopt;
  }
  const auto nonce = static_cast<unsigned char>((*bytes)[0]);
  std::string plain;
  for (const char c : bytes->substr(1 + kAuthenticatorBytes)) plain += static_cast<char>(static_cast<unsigned char>(c) ^ nonce);
  return plain;
}

}  // namespace wexa::testing
