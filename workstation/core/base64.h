#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4), as the protected
// password of a backup settings file holds its nonce and box.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wexa {

std::string EncodeBase64(std::span<const unsigned char> bytes);
// Nothing unless text is whole padded groups of the alphabet, its unused bits zero.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text);

}  // namespace wexa
