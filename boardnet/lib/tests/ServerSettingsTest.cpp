/*
 * Writes a BoardNet.ini into a device folder, loads it back and checks that good values are taken
 * and that the defaults stand in for missing or unusable ones.
 */
#include "ServerSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using boardnet::LoadServerSettings;
using boardnet::ServerSettings;

#include "winfile.h"

namespace {

TEST(ServerSettings, ReadsTheOperatorsValuesAndKeepsDefaultsOtherwise)
{
    const std::u16string device = u"\\flashdisk\\settings-test";
    const std::filesystem::path folder = DevicePathToHost(device);
    std::filesystem::create_directories(folder);
    struct Case {
        const char* file;
        long clientId;
        std::u16string prefix;
    };
    const ServerSettings defaults;
    // Only keys under [SERVER] count, so the ClientId in [OTHER] and the one before any section
    // are ignored. Blanks around the equals sign and the value are dropped: "DigestPrefix = QZ "
    // gives QZ. "12a" is no number and leaves the default.
    const Case cases[] = {
        { "[SERVER]\r\nClientId=1234567\r\nDigestPrefix=XY\r\n", 1234567, u"XY" },
        { "[OTHER]\nClientId=1234567\n[SERVER]\nDigestPrefix = QZ \n", defaults.clientId, u"QZ" },
        { "[SERVER]\nClientId=12a\nClientId=\nDigestPrefix=\n", defaults.clientId, defaults.digestPrefix },
        { "ClientId=7654321\n", defaults.clientId, defaults.digestPrefix },
    };
    for (const auto& c : cases) {
        std::ofstream(folder / "BoardNet.ini", std::ios::binary) << c.file;
        const ServerSettings s = LoadServerSettings(device);
        EXPECT_EQ(s.clientId, c.clientId) << c.file;
        EXPECT_EQ(s.digestPrefix, c.prefix) << c.file;
    }
    std::filesystem::remove(folder / "BoardNet.ini");
    // A missing file gives the defaults.
    EXPECT_EQ(LoadServerSettings(device).clientId, defaults.clientId);
    EXPECT_EQ(LoadServerSettings({}).digestPrefix, defaults.digestPrefix);
}

} // namespace
