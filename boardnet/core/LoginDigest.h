// The login digest that the LOGIN line carries in place of the password.
#pragma once

#include <string>
#include <string_view>

namespace boardnet {

// SHA-256 of the UTF-8 bytes of prefix + lower-cased name + password, as 64 lower-case hex
// digits; empty when the hash cannot be computed. prefix is the two-character value the client
// shares with the server (a setting). The name's case does not matter, the password's does.
std::string MakeLoginDigest(
    std::u16string_view prefix, std::u16string_view name, std::u16string_view password);

// Unicode lower case of each UTF-16 unit outside the surrogate range (simple case mapping).
std::u16string ToLowerUnicode(std::u16string_view text);

} // namespace boardnet
