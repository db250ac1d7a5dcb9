// The values that the game server's operator gives each client program, read from
// "BoardNet.ini" in the host program's folder:
//   [SERVER]
//   ClientId=<seven digits>
//   DigestPrefix=<two characters>
#pragma once

#include <filesystem>
#include <string>

namespace boardnet {

struct ServerSettings {
    long clientId = 2010101;
    std::u16string digestPrefix = u"BN";
};

// The settings of the file in folder; a missing file, key or bad value keeps the default.
ServerSettings LoadServerSettings(const std::filesystem::path& folder);

} // namespace boardnet
