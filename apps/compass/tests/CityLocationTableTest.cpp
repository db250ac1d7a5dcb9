// The city table from "CityLocation.csv": its two encodings, its lines and fields, the order
// of its levels, and the file the program ships.
#include "CityLocationTable.h"

#include "ProgramFilePath.h"

#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Loads bytes written to a device file.
CCityLocationTable Loaded(const std::string& bytes)
{
    // Every call reuses this one path, so the file has to be truncated before a shorter text
    // replaces a longer one.
    const std::u16string path = u"\\flashdisk\\citytest.csv";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Load opens the file. Binary mode keeps CR LF and lone LF exactly as the case gives them.
    std::ofstream(DevicePathToHost(path), std::ios::binary | std::ios::trunc) << bytes;
    CCityLocationTable table;
    table.Load(CString(path));
    return table;
}

std::string Utf8WithBom(const std::string& text)
{
    return "\xEF\xBB\xBF" + text;
}

std::string Cp932(const std::string& utf8)
{
    // Goes through UTF-16, so the text may hold only characters that CP932 has.
    return WideToMb(MbToWide(utf8, CP_UTF8), CP_SJIS);
}

std::string U8(const CString& text)
{
    return tiv::test::Utf8(text.str());
}

Names RegionNames(const CCityLocationTable& table)
{
    Names names;
    for (const CityRegion& region : table.Regions)
        names.push_back(U8(region.name));
    return names;
}

Names CountryNames(const CityRegion& region)
{
    Names names;
    for (const CityCountry& country : region.countries)
        names.push_back(U8(country.name));
    return names;
}

// Every city with its position, by level.
Names Cities(const CCityLocationTable& table)
{
    // The order is that of the table's three nested levels, not of the file's lines.
    // std::to_string prints six decimals, so 35.5 becomes "35.500000".
    Names cities;
    for (const CityRegion& region : table.Regions)
        for (const CityCountry& country : region.countries)
            for (const NamedPoint& city : country.cities)
                cities.push_back(U8(region.name) + "/" + U8(country.name) + "/" + U8(city.name) + "@"
                    + std::to_string(city.latitude) + "," + std::to_string(city.longitude));
    return cities;
}

// A city line has five fields: latitude, longitude, city, country or prefecture, region. Ten lines
// qualify; the one-field header, the blank line and the four-field "lat,lon,city,country" do not.
// 港町 in 東京都 comes twice at different positions, and the last line has no line end.
const std::string kCities = "# a header of one field\r\n"
                            "35.5,139.5,港町,東京都,日本\r\n"
                            "43.0,141.3,札幌市,北海道,日本\r\n"
                            "\r\n"
                            "51.5,-0.1,ロンドン,イギリス,ヨーロッパ\r\n"
                            "35.7,139.7,あさひ市,東京都,日本\r\n"
                            "48.8,2.3,パリ,フランス,ヨーロッパ\r\n"
                            "52.5,13.4,ベルリン,ドイツ,ヨーロッパ\r\n"
                            "-33.9,151.2,シドニー,オーストラリア,オセアニア\r\n"
                            "34.7,135.5,大阪市,大阪府,日本\r\n"
                            "35.6,139.6,港町,東京都,日本\r\n"
                            "lat,lon,city,country\r\n"
                            "26.2,127.7,那覇市,沖縄県,日本";

TEST(CityLocationTable, LevelsAndOrders)
{
    const CCityLocationTable table = Loaded(Utf8WithBom(kCities));
    // Regions come in the order their first city appears in the file.
    EXPECT_EQ(RegionNames(table), (Names { "日本", "ヨーロッパ", "オセアニア" }));
    // The file names 東京都 first, so this order shows sorting: 北 is U+5317, 大 U+5927, 東 U+6771, 沖
    // U+6C96.
    EXPECT_EQ(CountryNames(table.Regions[0]), (Names { "北海道", "大阪府", "東京都", "沖縄県" }))
        << "prefectures by code units";
    // Sorted by code units, ドイツ (U+30C9) would come before フランス (U+30D5); outside 日本 the file's
    // order stays.
    EXPECT_EQ(CountryNames(table.Regions[1]), (Names { "イギリス", "フランス", "ドイツ" }))
        << "as first seen";
    const CityCountry& tokyo = table.Regions[0].countries[2];
    ASSERT_EQ(tokyo.cities.GetSize(), 3);
    // あさひ市 is the second 東京都 line in the file yet comes first here, as cities within a prefecture
    // are ordered by name.
    EXPECT_EQ(U8(tokyo.cities[0].name), "あさひ市");
    EXPECT_EQ(U8(tokyo.cities[1].name), "港町");
    EXPECT_DOUBLE_EQ(tokyo.cities[1].latitude, 35.5) << "two cities of one name, the earlier first";
    EXPECT_DOUBLE_EQ(tokyo.cities[2].latitude, 35.6);
    // Rows keeps the file's order whatever the levels do: ロンドン is the third city line, so index 2,
    // and シドニー the seventh, index 6.
    ASSERT_EQ(table.Rows.GetSize(), 10) << "every city line, no other";
    EXPECT_EQ(U8(table.Rows[2].city), "ロンドン");
    EXPECT_DOUBLE_EQ(table.Rows[2].longitude, -0.1);
    EXPECT_DOUBLE_EQ(table.Rows[6].latitude, -33.9);
    EXPECT_EQ(U8(table.Rows[9].city), "那覇市") << "a last line without CR LF";
}

TEST(CityLocationTable, TheUtf8AndCp932TwinsGiveOneTable)
{
    const CCityLocationTable utf8 = Loaded(Utf8WithBom(kCities));
    const CCityLocationTable cp932 = Loaded(Cp932(kCities));
    EXPECT_EQ(Cities(cp932), Cities(utf8));
    // Two empty tables would also be equal, so the count shows that both encodings were really
    // read.
    EXPECT_EQ(Cities(utf8).size(), 10u);
}

TEST(CityLocationTable, LinesAndFields)
{
    struct Case {
        const char* what;
        std::string text;
        Names cities;
    };
    // Only CR LF ends a line. Two LF lines therefore run together into nine fields and give no
    // city, while five fields in all give one whose name contains the LF. 1e999 overflows a double
    // and, like "nan" and "-", reads as 0. 299 commas make 300 empty fields. The NUL is appended
    // as a character, since inside the literal it would cut the test's own string; the line before
    // it still counts, the one after it does not.
    const Case cases[] = {
        { "a quoted comma; the text after the quote is dropped", "\"35.5\",139.5,\"大,町\"x,東京都,日本\r\n",
            { "日本/東京都/大,町@35.500000,139.500000" } },
        { "lines ended by LF alone are one line",
            "35.5,139.5,港町,東京都,日本\n43.0,141.3,札幌市,北海道,日本\n", {} },
        { "an LF-only file of five fields in all", "35.5,139.5,港\n町,東京都,日本",
            { "日本/東京都/港\n町@35.500000,139.500000" } },
        { "text that is no number reads as 0", "north,-,a,b,c\r\n1e999,nan,d,b,c\r\n",
            { "c/b/a@0.000000,0.000000", "c/b/d@0.000000,0.000000" } },
        { "a line of 300 fields is no city and spoils no other", std::string(299, ',') + "\r\n1,2,a,b,c\r\n",
            { "c/b/a@1.000000,2.000000" } },
        { "a NUL ends the text", std::string("1,2,a,b,c\r\n3,4,d,e,f") + '\0' + "\r\n5,6,g,h,i\r\n",
            { "c/b/a@1.000000,2.000000", "f/e/d@3.000000,4.000000" } },
        { "an empty file", "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cities(Loaded(Utf8WithBom(c.text))), c.cities);
    }
}

TEST(CityLocationTable, AMissingFileLeavesTheTableEmpty)
{
    // The table is filled first, so the test shows that a failed Load also drops what an earlier
    // one left.
    CCityLocationTable table = Loaded(Utf8WithBom(kCities));
    table.Load(u"\\flashdisk\\nowhere.csv");
    EXPECT_TRUE(table.Regions.IsEmpty());
    EXPECT_TRUE(table.Rows.IsEmpty());
}

TEST(CityLocationTable, TheShippedFile)
{
    CCityLocationTable table;
    table.Load(GetProgramFilePath(u"CityLocation.csv"));
    // Fatal, because the next check indexes the first region.
    ASSERT_FALSE(table.Regions.IsEmpty());
    EXPECT_EQ(U8(table.Regions[0].name), "日本");
    const Names cities = Cities(table);
    EXPECT_NE(
        std::find(cities.begin(), cities.end(), "日本/東京都/みどり野市@35.689866,139.691679"), cities.end());
    EXPECT_GE(table.Regions.GetSize(), 4);
    // Each row must be filed under exactly one place in the levels, so a city lost or doubled
    // while grouping changes one count only.
    EXPECT_EQ(static_cast<INT_PTR>(cities.size()), table.Rows.GetSize());
}

} // namespace
