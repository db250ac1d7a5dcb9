/*
 * Prepares the map data that the search tests run against. Address and Spot turn UTF-16 names and
 * Tokyo-datum positions into builder input, and BuildMaps writes both sets into one folder. Wgs
 * gives the matching WGS 84 position to search at.
 */
#include "SearchMapsSupport.h"

#include "NavEngine.h"
#include "codepage.h"
#include "winfile.h"

#include <gtest/gtest.h>

namespace compass::test {

std::string Sjis(const char16_t* text)
{
    return WideToMb(text, CP_SJIS);
}

geodexbuild::AddressRow Address(std::initializer_list<const char16_t*> names, double lat, double lon)
{
    geodexbuild::AddressRow row {};
    int i = 0;
    for (const char16_t* name : names)
        row.names[i++] = Sjis(name);
    // Adding 0.5 before the truncating cast rounds to the nearest microdegree, which holds for
    // positive degrees only: 35.2 gives 35200000.
    row.latitude = static_cast<int32_t>(lat * 1000000 + 0.5);
    row.longitude = static_cast<int32_t>(lon * 1000000 + 0.5);
    return row;
}

spotbuild::SpotRecord Spot(int code, int32_t lat, int32_t lon, const char16_t* name)
{
    spotbuild::SpotRecord spot;
    spot.code = code;
    spot.lat = lat;
    spot.lon = lon;
    spot.name = Sjis(name);
    return spot;
}

GeoPosition Wgs(double tokyoLat, double tokyoLon)
{
    GeoPosition p;
    NVE_Convert_Tokyo2WGS(tokyoLat, tokyoLon, &p.latitude, &p.longitude);
    return p;
}

void BuildMaps(const CString& folder, const std::vector<geodexbuild::AddressRow>& addresses,
    const std::vector<spotbuild::SpotRecord>& spots)
{
    const std::string host = DevicePathToHost(std::u16string(folder.GetString()));
    std::string error;
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(geodexbuild::BuildIndex(host + "/addressdata", addresses, {}, {}, &error)) << error;
    ASSERT_TRUE(
        spotbuild::WriteSpotDatabase(host + "/spotdata", spotbuild::BuildSpotColumns(spots, {}), error))
        << error;
}

} // namespace compass::test
