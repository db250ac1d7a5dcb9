// The values that the game server's operator gives each client program, read from
// "BoardNet.ini" in the host program's folder:
//   [SERVER]
//   ClientId=<seven digits>
//   DigestPrefix=<two characters>
#pragma once

#include <string>
#include <string_view>

namespace boardnet {

struct ServerSettings {
    long clientId = 2010101;
    std::u16string digestPrefix = u"BN";
};

// The settings of the file's text; a missing key or a bad value keeps the default.
ServerSettings ParseServerSettings(std::string_view text);
// The settings of the file in folder (a device path); a missing file keeps the defaults.
ServerSettings LoadServerSettings(std::u16string_view folder);

} // namespace boardnet
