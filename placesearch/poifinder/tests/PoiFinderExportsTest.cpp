// The library as its hosts link it, on the sample town's spot database in the device seed.
#include "PoiFinder.h"

#include "Geodesy.h"
#include "tivtest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern "C" int PoiFinderCTest(const char16_t* base, int latitude, int longitude);

namespace {

constexpr double kStartLat = 35.68986564518177; // the navigator's default start, WGS 84
constexpr double kStartLon = 139.6916793762527;

// The spot-database codes of the navigator's eight facility groups, in its order.
const int kAllGroupCodes[]
    = { 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 99, 57, 23, 24, 25, 26, 27, 28, 29, 30,
          31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 60, 48, 49, 50, 51, 52 };

struct Place {
    std::string name;
    double lat, lon; // Tokyo datum degrees
};

// One facility search the way the navigator makes it.
std::vector<Place> NavigatorSearch(
    bool circle, int radius, const int* codes, int count, const char16_t* keyword, int limit)
{
    PFDLL_SetDatabaseFolder(u"\\flashdisk\\maps\\");
    PFDLL_ClearFilter();
    double lat = 0, lon = 0;
    ConvertWgsToTokyo(kStartLat, kStartLon, 0, &lat, &lon, nullptr);
    if (circle) PFDLL_SetCircleArea(static_cast<int>(lat * 3600000), static_cast<int>(lon * 3600000), radius);
    PFDLL_SetCategoryCode(codes, count);
    PFDLL_SetKeyword(keyword);
    PFDLL_SetLimitCount(limit + 1);
    int found = PFDLL_Search();
    EXPECT_GE(found, 0);
    std::vector<Place> places;
    for (int i = 0; i < found; ++i) {
        int latMs = 0, lonMs = 0;
        char16_t name[80];
        EXPECT_EQ(PFDLL_GetResult(i, &latMs, &lonMs, name), 1);
        places.push_back({ tiv::test::Utf8(name), latMs / 3600000.0, lonMs / 3600000.0 });
    }
    return places;
}

TEST(PoiFinderExports, CHostCallsEveryExport)
{
    double lat = 0, lon = 0;
    ConvertWgsToTokyo(kStartLat, kStartLon, 0, &lat, &lon, nullptr);
    EXPECT_EQ(PoiFinderCTest(
                  u"\\flashdisk\\maps\\", static_cast<int>(lat * 3600000), static_cast<int>(lon * 3600000)),
        0);
}

TEST(PoiFinderExports, NavigatorFindsTheSampleTownsSpots)
{
    auto near
        = NavigatorSearch(true, 500, kAllGroupCodes, static_cast<int>(std::size(kAllGroupCodes)), u"", 100);
    ASSERT_GE(near.size(), 10u);
    double startLat = 0, startLon = 0;
    ConvertWgsToTokyo(kStartLat, kStartLon, 0, &startLat, &startLon, nullptr);
    for (const auto& place : near) {
        // Units of 30 ms of latitude and 45 ms of longitude: about a metre each here.
        double units
            = std::hypot((place.lat - startLat) * 3600000 / 30, (place.lon - startLon) * 3600000 / 45);
        EXPECT_LT(units, 500.5) << place.name;
    }

    int stations[] = { 12, 13, 14 };
    auto byName = NavigatorSearch(false, 0, stations, 3, u"西桜駅", 100);
    ASSERT_FALSE(byName.empty());
    EXPECT_EQ(byName[0].name.rfind("西桜駅", 0), 0u);

    int banks[] = { 29 };
    auto limited = NavigatorSearch(true, 2000, banks, 1, u"", 2);
    EXPECT_EQ(limited.size(), 3u); // the limit plus one tells the navigator there are more
}

} // namespace
