// The navigator's settings without a window: each key's default and load rule as a table of
// settings files, the engine's speeds stepped, and what the savers write, in their order.
#include "NavigatorSettings.h"

#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Loads settings from small files written for each case and compares what the savers write back as
// exact text. All tests go through the one settings file, which each write replaces whole, so a
// test must write its own starting content. Loading uses a fresh settings object every time, while
// the speed and angle tests need no file. Positions are stored as degrees times 3600000, and that
// factor explains the large numbers in the files.
std::string ReadFile()
{
    std::string text;
    ReadDeviceFile(std::u16string_view(NavigatorSettings::SettingsFilePath().str()), text);
    return text;
}

// Returns nothing because ASSERT_TRUE needs a void function. A failure ends only this function: it
// marks the test as failed, but the caller runs on.
void WriteFile(const std::string& text)
{
    ASSERT_TRUE(ReplaceDeviceFile(std::u16string_view(NavigatorSettings::SettingsFilePath().str()), text));
}

// Reads the text into a new object, so whatever the file leaves out shows its default and nothing
// carries over from another case.
NavigatorSettings Loaded(const std::string& file)
{
    WriteFile(file);
    NavigatorSettings settings;
    settings.ReadSettingsFile(CEscapedIniFile(NavigatorSettings::SettingsFilePath()));
    return settings;
}

// One settings file and what must hold after loading it; the name appears in the failure message.
struct LoadCase {
    const char* name;
    const char* file;
    std::function<void(const NavigatorSettings&)> check;
};

TEST(NavigatorSettings, KeysLoadWithTheirDefaultsAndRules)
{
    const LoadCase cases[] = {
        { "an empty file", "",
            [](const NavigatorSettings& s) {
                // The default position. It also stands in when the stored longitude is 0, as in
                // the later case that gives a latitude alone.
                EXPECT_EQ(s.LastPosition.latitude, 35.68986564518177);
                EXPECT_EQ(s.LastPosition.longitude, 139.6916793762527);
                EXPECT_EQ(s.LastVirtualPosition.latitude, 35.68986564518177);
                EXPECT_EQ(s.MapsFolder, CString(u"\\flashdisk\\maps"));
                // The default for a missing key only: a value that is present but no number gives
                // 0 instead.
                EXPECT_EQ(s.AutoReadFlags, 1);
                // 0x8000 + 500, a radius of 500 with the circle flag. The landmark range below has
                // the plain 500.
                EXPECT_EQ(s.NearSearchSetup.range, 33268);
                EXPECT_EQ(s.NearSearchSetup.categoryBits, -1);
                EXPECT_EQ(s.NearSearchSetup.osmCategory, -1);
                EXPECT_EQ(s.NearSearchSetup.limit, 100);
                EXPECT_EQ(s.KeywordSearchSetup.range, 33268);
                EXPECT_EQ(s.KeywordSearchSetup.limit, 100);
                EXPECT_EQ(s.LandmarkSearchSetup.range, 500);
                EXPECT_EQ(s.LandmarkSearchSetup.categoryBits, 256);
                EXPECT_EQ(s.LandmarkSearchSetup.limit, 500);
                EXPECT_EQ(s.RadarOnRange[1], 32);
                EXPECT_EQ(s.RadarOffRange[2], 56);
                EXPECT_EQ(s.RadarMaxOffRange, 56);
                // The largest off range plus 80: 56 + 80 = 136 here, and 200 + 80 = 280 in the
                // radar case further down.
                EXPECT_EQ(s.AutoSearchCondition.range, 0x8000 + 136);
                EXPECT_EQ(s.AutoSearchCondition.categoryBits, -1);
                EXPECT_EQ(s.RouteSettings.RightCost, 20.0);
                EXPECT_EQ(s.RouteSettings.StraightGuide, 1);
                EXPECT_EQ(s.RouteSettings.UseHighway, 0);
                EXPECT_EQ(s.AutoRerouteDistance, 1);
                // Level 2 comes from a missing key; a stored 0 or 1 loads as 0.
                EXPECT_EQ(s.AddressDisplayLevel, 2);
                // A stored value counts only by its low 8 bits: 258 is 256 + 2 and loads as 2.
                EXPECT_EQ(s.WalkerMapUse, 0);
            } },
        { "a longitude of 200 degrees",
            "[COMPASS_SETTINGS]\nLAST_LATITUDE=126000000\nLAST_LONGITUDE=720000000\n",
            [](const NavigatorSettings& s) {
                // 126000000 / 3600000 = 35.
                EXPECT_EQ(s.LastPosition.latitude, 35.0);
                // 720000000 / 3600000 = 200, which is brought into range as 200 - 360 = -160. The
                // virtual position is loaded without this step and keeps 200.
                EXPECT_EQ(s.LastPosition.longitude, -160.0);
            } },
        { "a latitude without a longitude", "[COMPASS_SETTINGS]\nLAST_LATITUDE=126000000\nLAST_LONGITUDE=0\n",
            [](const NavigatorSettings& s) { EXPECT_EQ(s.LastPosition.latitude, 35.68986564518177); } },
        { "a virtual longitude of 200 degrees stays",
            "[COMPASS_SETTINGS]\nLAST_VIRTUAL_LATITUDE=126000000\nLAST_VIRTUAL_LONGITUDE=720000000\n",
            [](const NavigatorSettings& s) { EXPECT_EQ(s.LastVirtualPosition.longitude, 200.0); } },
        { "search methods out of range", "[SS_SETTINGS]\nMANUAL_NEAR_SEARCH_TYPE=3\nMANUAL_SEARCH_TYPE=-1\n",
            [](const NavigatorSettings& s) {
                // A type above the range and one below it both become 2, not the nearest valid
                // value.
                EXPECT_EQ(s.NearSearchSetup.searchType, 2);
                EXPECT_EQ(s.KeywordSearchSetup.searchType, 2);
            } },
        { "a search method in range", "[SS_SETTINGS]\nMANUAL_NEAR_SEARCH_TYPE=1\n",
            [](const NavigatorSettings& s) { EXPECT_EQ(s.NearSearchSetup.searchType, 1); } },
        { "display level 0", "[ADDRESS_SEARCH_SETTINGS]\nDISP_LVL=0\n",
            [](const NavigatorSettings& s) { EXPECT_EQ(s.AddressDisplayLevel, 0); } },
        { "display level 1", "[ADDRESS_SEARCH_SETTINGS]\nDISP_LVL=1\n",
            [](const NavigatorSettings& s) { EXPECT_EQ(s.AddressDisplayLevel, 0); } },
        { "the near radius gets its circle; the keyword radius as read",
            "[SS_SETTINGS]\nMANUAL_NEAR_SEARCH_RANGE=300\nMANUAL_SEARCH_RANGE=300\n",
            [](const NavigatorSettings& s) {
                // The same stored 300 ends differently: the near search adds the circle flag on
                // loading, the keyword search takes the number as it is.
                EXPECT_EQ(s.NearSearchSetup.range, 0x8000 + 300);
                EXPECT_EQ(s.KeywordSearchSetup.range, 300);
            } },
        { "radar ranges", "[SS_SETTINGS]\nESTABS_RADER_OFF_RANGE_0=200\nESTABS_RADER_OFF_RANGE_2=0\n",
            [](const NavigatorSettings& s) {
                // The maximum is taken over the off ranges after loading, so the 200 given for
                // range 0 replaces the default 56.
                EXPECT_EQ(s.RadarMaxOffRange, 200);
                EXPECT_EQ(s.AutoSearchCondition.range, 0x8000 + 280);
            } },
        { "a walker mode in the low 8 bits", "[COMPASS_SETTINGS]\nWALKER_MAP_USE=258\n",
            [](const NavigatorSettings& s) { EXPECT_EQ(s.WalkerMapUse, 2); } },
        { "a value that is not a number reads 0", "[COMPASS_SETTINGS]\nAUTO_READING=abc\n",
            [](const NavigatorSettings& s) { EXPECT_EQ(s.AutoReadFlags, 0); } },
        { "escaped texts",
            "[SS_SETTINGS]\nMANUAL_SEARCH_KEYWORD=#99c5;#0020;#524d;\n[COMPASS_SETTINGS]\nBT_DEVNAME=#sp;"
            "GPS\n",
            [](const NavigatorSettings& s) {
                // Each #xxxx; is one character by its hexadecimal code, and #sp; in the device
                // name is a space; both forms must be understood.
                EXPECT_EQ(s.KeywordSearchSetup.keyword, CString(u"駅 前"));
                EXPECT_EQ(s.BtDeviceName, CString(u" GPS"));
            } },
    };
    for (const LoadCase& c : cases) {
        // Adds the case's name to each failure reported inside its check function.
        SCOPED_TRACE(c.name);
        c.check(Loaded(c.file));
    }
}

TEST(NavigatorSettings, TheEnginesSpeedsAreBoundedAndStepped)
{
    struct Case {
        int32_t speed, stride, virtualSpeed;
        int32_t steppedSpeed, steppedStride, steppedVirtual;
    };
    // Values between the bounds go down to a step, as 777 to 750. Values outside go to the nearer
    // bound, except that -1 means the upper one: 1500, 950 and 50000, not the lower 600, 500 and
    // 1000.
    const Case cases[] = {
        { 1234, 777, 12345, 1200, 750, 12000 },
        { 450, 400, 999, 600, 500, 1000 },
        { -1, -1, -1, 1500, 950, 50000 },
        { 1500, 950, 50000, 1500, 950, 50000 },
        { 1999, 2000, 99999, 1500, 950, 50000 },
    };
    for (const Case& c : cases) {
        NavigatorSettings s;
        s.WalkSpeed = c.speed;
        s.WalkStride = c.stride;
        s.VirtualWalkSpeed = c.virtualSpeed;
        // Works on the three fields in memory, so a plain object without a settings file is
        // enough.
        s.StepSpeeds();
        EXPECT_EQ(s.WalkSpeed, c.steppedSpeed) << c.speed;
        EXPECT_EQ(s.WalkStride, c.steppedStride) << c.stride;
        EXPECT_EQ(s.VirtualWalkSpeed, c.steppedVirtual) << c.virtualSpeed;
    }
}

TEST(NavigatorSettings, SaversWriteTheirKeysInOrder)
{
    NavigatorSettings s
        = Loaded("[ADDRESS_SEARCH_SETTINGS]\nDISP_LVL=1\n[SS_SETTINGS]\nMANUAL_NEAR_SEARCH_RANGE=300\n");
    // Empties the file after loading, so that it holds nothing but what the savers add and their
    // order can be compared.
    WriteFile("");
    // Costs are written as whole numbers cut towards zero: 25.9 becomes 25 and -3.5 becomes -3.
    s.RouteSettings.RightCost = 25.9;
    s.RouteSettings.LeftCost = -3.5;
    s.AutoRerouteDistance = 20;
    s.SaveRouteSettings();
    s.SaveDisplaySettings();
    // The landmark saver leaves the circle flag out and writes 300, unlike the near search below,
    // which writes its range with the flag.
    s.LandmarkSearchSetup.range = 0x8000 | 300;
    s.LandmarkSearchSetup.keyword = u"駅 前";
    s.SaveLandmarkSearchSettings();
    s.LastVirtualPosition = { 35.5, 200.0 };
    s.SaveLastVirtualPosition();
    // Saving also brings the longitude in memory into range: 200 becomes -160, written as -160 *
    // 3600000 = -576000000.
    EXPECT_EQ(s.LastVirtualPosition.longitude, -160.0);
    // The whole text is compared, so the order of the save calls, of the sections and of the keys
    // all count. The display level loaded from 1 as 0 is written as 1 again.
    EXPECT_EQ(ReadFile(),
        "[ROUTE_SEARCH_SETTINGS]\nRIGHT_COST=25\nLEFT_COST=-3\nSEARCH_TYPE=1\nSTRAIGHT_GUIDE=1\nREVERSE_"
        "GUIDE=1\n"
        "AUTO_REROUTE=20\nMAKE_LOG=0\nUSE_HIGHWAY=0\n"
        "[ADDRESS_SEARCH_SETTINGS]\nDISP_LVL=1\n[DISPLAY_SETTINGS]\nDISP_360=0\n"
        "[SS_SETTINGS]\nMANUAL_LANDMARK_SEARCH_RANGE=300\nMANUAL_LANDMARK_SEARCH_KEYWORD=#99c5;#0020;#524d;\n"
        "MANUAL_LANDMARK_SORT_TYPE=0\n"
        "[COMPASS_SETTINGS]\nLAST_VIRTUAL_LATITUDE=127800000\nLAST_VIRTUAL_LONGITUDE=-576000000\n");

    WriteFile("");
    s.SaveNearSearchSettings();
    const std::string near = ReadFile();
    // rfind with position 0 tests the beginning of the text only. The range is 0x8000 + 300 =
    // 33068, from the 300 loaded at the start.
    EXPECT_EQ(near.rfind("[SS_SETTINGS]\nMANUAL_NEAR_SEARCH_RANGE=33068\nMANUAL_NEAR_SEARCH_CATEGORY=-1\n"
                         "MANUAL_NEAR_SEARCH_SEL_GN1=\n",
                  0),
        0u)
        << near;
    EXPECT_TRUE(near.ends_with("MANUAL_NEAR_SEARCH_TYPE=0\nMANUAL_NEAR_SORT_TYPE=1\n"))
        << near << "nearest first";
    EXPECT_EQ(near.find("KEYWORD"), std::string::npos) << "the near search keeps no keyword";
}

TEST(NavigatorSettings, AngleNormalisation)
{
    // The range is half open: -180 belongs to it and 180 does not, so 180 and 540 both become
    // -180, and -190 becomes 170. A value already in range must come back exactly equal.
    const std::pair<double, double> cases[] = {
        { 180.0, -180.0 },
        { 540.0, -180.0 },
        { -180.0, -180.0 },
        { -190.0, 170.0 },
        { 139.7, 139.7 },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizeAngle(in), out) << in;
    // A far-off value from a broken record still ends within range.
    for (double far : { 1e300, -1e18 }) {
        // Near 1e300 taking away 360 changes nothing in a double, so a loop of single turns would
        // never end. No exact angle is expected, only one within the range.
        EXPECT_GE(NormalizeAngle(far), -180.0);
        EXPECT_LT(NormalizeAngle(far), 180.0);
    }
}

} // namespace
