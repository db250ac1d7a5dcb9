/*
 * Loads the settings from the ini file into a NavigatorSettings object and writes them back in
 * groups. ReadSettingsFile works on a file opened by its caller, while the savers open the file at
 * SettingsFilePath themselves; a value changed in memory reaches the file only when its saver
 * runs. Some values have another form in the file: positions are whole milliseconds of arc, and
 * the address level is one higher than in memory. The walking speeds and stride are not read here,
 * so they must be filled in before StepSpeeds bounds them.
 */
#include "NavigatorSettings.h"

#include "ProgramFilePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char16_t* kCompassSection = u"COMPASS_SETTINGS";
constexpr const char16_t* kSearchSection = u"SS_SETTINGS";
constexpr const char16_t* kRouteSection = u"ROUTE_SEARCH_SETTINGS";
constexpr const char16_t* kAddressSection = u"ADDRESS_SEARCH_SETTINGS";
constexpr const char16_t* kDisplaySection = u"DISPLAY_SETTINGS";
constexpr double kMilliArcSeconds = 3600000.0; // a degree in milliseconds of arc
// The fixed result limits of the set-ups.
constexpr int32_t kManualSearchLimit = 100;
constexpr int32_t kLandmarkSearchLimit = 500;
// Metres added to the largest radar range for the automatic search's circle.
constexpr uint32_t kAutoSearchMargin = 80;

// The near and keyword set-ups share their keys' shape: "<prefix>_..." and their sort key.
struct SetupKeys {
    const char16_t* prefix;
    // Held as a full name because it does not start with the prefix: MANUAL_NEAR_SORT_TYPE, not
    // MANUAL_NEAR_SEARCH_SORT_TYPE.
    const char16_t* sortKey;
    bool keyword; // the set-up keeps a keyword
    int32_t firstSort; // the order before one is saved
};
constexpr SetupKeys kNearKeys { u"MANUAL_NEAR_SEARCH", u"MANUAL_NEAR_SORT_TYPE", false,
    kNearSearchFirstSort };
constexpr SetupKeys kKeywordKeys { u"MANUAL_SEARCH", u"MANUAL_SORT_TYPE", true, 0 };

// For example the near set-up with "_RANGE" gives MANUAL_NEAR_SEARCH_RANGE. Reading and writing
// both build their names here, which keeps them the same.
CString SetupKey(const SetupKeys& keys, const char16_t* suffix)
{
    return CString(keys.prefix) + suffix;
}

// The long parameter matches %ld and widens smaller types, so an int8_t such as WalkerMapUse is
// written as a number and not as a character.
CString NumberText(long value)
{
    CString text;
    text.Format(u"%ld", value);
    return text;
}

// Any value other than 0, 1 and 2 is the places service.
int32_t SearchMethod(int value)
{
    return value >= 0 && value <= 2 ? value : 2;
}

// a - 1 and a + 1 as the 32-bit values wrap.
int32_t Minus1(int32_t a)
{
    // The step is done unsigned because signed overflow is undefined; the lowest 32-bit value
    // becomes the highest.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - 1u);
}
int32_t Plus1(int32_t a)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + 1u);
}

// A value cut toward zero to a whole number the file keeps (held at the 32-bit limits; 0 for
// a value that is not a number).
long CutTowardZero(double value)
{
    // Must come before the clamp: comparisons with NaN are false, so clamp would hand it on, and
    // casting it to an integer is undefined.
    if (std::isnan(value)) return 0;
    // Clamped before the cast, since a double outside the target's range has no defined integer
    // value. 20.7 gives 20 and -3.9 gives -3.
    return static_cast<long>(std::clamp(std::trunc(value), double(std::numeric_limits<int32_t>::min()),
        double(std::numeric_limits<int32_t>::max())));
}

long MilliArcSeconds(double degrees)
{
    // 139.6916793762527 degrees gives 502890045, the fraction being cut. 180 degrees is 648000000,
    // well inside the 32-bit limits.
    return CutTowardZero(degrees * kMilliArcSeconds);
}

// LAST_LATITUDE and LAST_LONGITUDE or their virtual twins: milliseconds of arc, and the default
// position for both when either is 0.
GeoPosition ReadPosition(
    const CEscapedIniFile& ini, const char16_t* latitudeKey, const char16_t* longitudeKey)
{
    GeoPosition position { ini.GetInt(kCompassSection, latitudeKey, 0) * (1.0 / kMilliArcSeconds),
        ini.GetInt(kCompassSection, longitudeKey, 0) * (1.0 / kMilliArcSeconds) };
    // A missing key also reads as 0. The pair is replaced as a whole, so a kept latitude is not
    // joined to the default longitude.
    if (position.latitude == 0.0 || position.longitude == 0.0) position = kDefaultPosition;
    return position;
}

void WritePosition(const GeoPosition& position, const char16_t* latitudeKey, const char16_t* longitudeKey)
{
    CEscapedIniFile ini(NavigatorSettings::SettingsFilePath());
    ini.WriteValue(kCompassSection, latitudeKey, NumberText(MilliArcSeconds(position.latitude)));
    ini.WriteValue(kCompassSection, longitudeKey, NumberText(MilliArcSeconds(position.longitude)));
}

// The names and codes are numbered from 1 in the file and from 0 in memory: genreNames[0] comes
// from the key ending in _SEL_GN1.
void ReadGenres(const CEscapedIniFile& ini, const SetupKeys& keys, SearchCondition& setup)
{
    for (int i = 0; i < 3; ++i)
        setup.genreNames[i]
            = ini.GetString(kSearchSection, SetupKey(keys, u"_SEL_GN") + NumberText(i + 1), u"");
    setup.genreCode = ini.GetString(kSearchSection, SetupKey(keys, u"_GC"), u"");
    for (int i = 0; i < 3; ++i)
        setup.genreCodes[i]
            = ini.GetString(kSearchSection, SetupKey(keys, u"_SEL_GC") + NumberText(i + 1), u"");
    setup.osmCategory = ini.GetInt(kSearchSection, SetupKey(keys, u"_GENREOSM"), -1);
    setup.placeGroup = ini.GetInt(kSearchSection, SetupKey(keys, u"_GENREGOOGLE0"), -1);
    setup.placeType = ini.GetInt(kSearchSection, SetupKey(keys, u"_GENREGOOGLE1"), -1);
}

// The near or keyword set-up; the near search's radius always has its circle bit.
SearchCondition ReadManualSetup(const CEscapedIniFile& ini, const SetupKeys& keys)
{
    SearchCondition setup;
    // For the keyword set-up the circle bit is only part of the default, so a saved range without
    // it stays without it. For the near set-up the bit is added after the read and so also reaches
    // a saved value.
    setup.range = keys.keyword ? ini.GetInt(kSearchSection, SetupKey(keys, u"_RANGE"), kSearchCircle | 500)
                               : ini.GetInt(kSearchSection, SetupKey(keys, u"_RANGE"), 500) | kSearchCircle;
    setup.categoryBits = ini.GetInt(kSearchSection, SetupKey(keys, u"_CATEGORY"), -1);
    if (keys.keyword) setup.keyword = ini.GetString(kSearchSection, SetupKey(keys, u"_KEYWORD"), u"");
    ReadGenres(ini, keys, setup);
    setup.searchType = SearchMethod(ini.GetInt(kSearchSection, SetupKey(keys, u"_TYPE"), 0));
    setup.sortType = ini.GetInt(kSearchSection, keys.sortKey, keys.firstSort);
    // The limit is not kept in the file; each load sets it again.
    setup.limit = kManualSearchLimit;
    return setup;
}

// Writes the keys that ReadManualSetup and ReadGenres read, so a key added or renamed here must
// change there too. The range goes out whole, with its circle bit if it has one.
void WriteManualSetup(const SearchCondition& setup, const SetupKeys& keys)
{
    CEscapedIniFile ini(NavigatorSettings::SettingsFilePath());
    ini.WriteValue(kSearchSection, SetupKey(keys, u"_RANGE"), NumberText(setup.range));
    ini.WriteValue(kSearchSection, SetupKey(keys, u"_CATEGORY"), NumberText(setup.categoryBits));
    if (keys.keyword) ini.WriteValue(kSearchSection, SetupKey(keys, u"_KEYWORD"), setup.keyword);
    for (int i = 0; i < 3; ++i)
        ini.WriteValue(kSearchSection, SetupKey(keys, u"_SEL_GN") + NumberText(i + 1), setup.genreNames[i]);
    ini.WriteValue(kSearchSection, SetupKey(keys, u"_GC"), setup.genreCode);
    for (int i = 0; i < 3; ++i)
        ini.WriteValue(kSearchSection, SetupKey(keys, u"_SEL_GC") + NumberText(i + 1), setup.genreCodes[i]);
    ini.WriteValue(kSearchSection, SetupKey(keys, u"_GENREOSM"), NumberText(setup.osmCategory));
    ini.WriteValue(kSearchSection, SetupKey(keys, u"_GENREGOOGLE0"), NumberText(setup.placeGroup));
    ini.WriteValue(kSearchSection, SetupKey(keys, u"_GENREGOOGLE1"), NumberText(setup.placeType));
    ini.WriteValue(kSearchSection, SetupKey(keys, u"_TYPE"), NumberText(setup.searchType));
    ini.WriteValue(kSearchSection, keys.sortKey, NumberText(setup.sortType));
}

// A speed bounded to [low, high] (a negative value counts as above high) and stepped down
// to low + a whole number of steps.
int32_t Stepped(int32_t value, uint32_t low, uint32_t high, uint32_t step, uint32_t base)
{
    // As an unsigned number -1 is 4294967295, which is why a negative value ends at high and not
    // at low.
    uint32_t v = std::clamp(static_cast<uint32_t>(value), low, high);
    // The base must not be above low, or v - base would wrap. A value of 1234 with base 600 and
    // step 100 gives 600 + 634 / 100 * 100 = 1200.
    return static_cast<int32_t>(base + (v - base) / step * step);
}

} // namespace

double NormalizeAngle(double degrees)
{
    // Subtracting 360 from infinity leaves infinity, so the loop below would not end.
    if (!std::isfinite(degrees)) return degrees;
    // A far-off value first comes within a turn or two, so that the steps below end.
    if (std::fabs(degrees) >= 720.0) degrees = std::fmod(degrees, 360.0);
    // 190 becomes -170 and 180 becomes -180, while -180 stays as it is because the second loop
    // tests for strictly less.
    while (degrees >= 180.0)
        degrees -= 360.0;
    while (degrees < -180.0)
        degrees += 360.0;
    return degrees;
}

CString NavigatorSettings::SettingsFilePath()
{
    return GetProgramFilePath(u"WKS_DLL.ini");
}

// Replaces the members it loads, so changes that were not saved are lost. Keys absent from the
// file take the defaults given in each call.
void NavigatorSettings::ReadSettingsFile(const CEscapedIniFile& ini)
{
    AutoReadFlags = ini.GetInt(kCompassSection, u"AUTO_READING", 1);
    SixteenPointReading = ini.GetInt(kCompassSection, u"16HOUI_FLG", 0);
    MapsFolder = ini.GetString(kCompassSection, u"MAPS_DIR", u"\\flashdisk\\maps");
    ActiveMapsFolder.Empty();
    WalkDrMode = ini.GetInt(kCompassSection, u"WALK_DR_MODE", 0);
    // Only the low byte is kept before narrowing: 258 loads as 2, and 255 as -1.
    WalkerMapUse = static_cast<int8_t>(ini.GetInt(kCompassSection, u"WALKER_MAP_USE", 0) & 0xFF);

    NearSearchSetup = ReadManualSetup(ini, kNearKeys);
    KeywordSearchSetup = ReadManualSetup(ini, kKeywordKeys);
    // Starts from a fresh condition so that fields without a key here hold their defaults and
    // nothing from an earlier load. The automatic search's condition and the route options are
    // reset in the same way.
    LandmarkSearchSetup = SearchCondition();
    LandmarkSearchSetup.range = ini.GetInt(kSearchSection, u"MANUAL_LANDMARK_SEARCH_RANGE", 500);
    LandmarkSearchSetup.keyword = ini.GetString(kSearchSection, u"MANUAL_LANDMARK_SEARCH_KEYWORD", u"");
    LandmarkSearchSetup.sortType = ini.GetInt(kSearchSection, u"MANUAL_LANDMARK_SORT_TYPE", 0);
    LandmarkSearchSetup.categoryBits = kLandmarkCategory;
    LandmarkSearchSetup.limit = kLandmarkSearchLimit;
    LandmarkSearchSetup.searchType = 0;

    static constexpr int32_t kOnDefaults[3] = { 10, 32, 54 };
    static constexpr int32_t kOffDefaults[3] = { 12, 34, 56 };
    uint32_t largest = 0;
    for (int i = 0; i < 3; ++i) {
        RadarOnRange[i]
            = ini.GetInt(kSearchSection, u"ESTABS_RADER_ON_RANGE_" + NumberText(i), kOnDefaults[i]);
        RadarOffRange[i]
            = ini.GetInt(kSearchSection, u"ESTABS_RADER_OFF_RANGE_" + NumberText(i), kOffDefaults[i]);
        // The comparison is unsigned, matching the type of largest.
        largest = std::max(largest, static_cast<uint32_t>(RadarOffRange[i]));
    }
    RadarMaxOffRange = static_cast<int32_t>(largest);
    AutoSearchCondition = SearchCondition();
    AutoSearchCondition.categoryBits = ini.GetInt(kSearchSection, u"AUTONAV_SEARCH_CATEGORY", -1);
    // Needs the loop above to have read all three off ranges. The defaults give a largest of 56,
    // so the circle's radius is 56 + 80 = 136 metres.
    AutoSearchCondition.range = static_cast<int32_t>((largest + kAutoSearchMargin) | kSearchCircle);

    BtDeviceName = ini.GetString(kCompassSection, u"BT_DEVNAME", u"");
    LastPosition = ReadPosition(ini, u"LAST_LATITUDE", u"LAST_LONGITUDE");
    LastPosition.longitude = NormalizeAngle(LastPosition.longitude);
    LastVirtualPosition = ReadPosition(ini, u"LAST_VIRTUAL_LATITUDE", u"LAST_VIRTUAL_LONGITUDE");

    RouteSettings = RouteSearchOptions {};
    RouteSettings.RightCost = ini.GetInt(kRouteSection, u"RIGHT_COST", 20);
    RouteSettings.LeftCost = ini.GetInt(kRouteSection, u"LEFT_COST", 20);
    RouteSettings.SearchType = ini.GetInt(kRouteSection, u"SEARCH_TYPE", 1);
    RouteSettings.StraightGuide = ini.GetInt(kRouteSection, u"STRAIGHT_GUIDE", 1);
    RouteSettings.ReverseGuide = ini.GetInt(kRouteSection, u"REVERSE_GUIDE", 1);
    AutoRerouteDistance = ini.GetInt(kRouteSection, u"AUTO_REROUTE", 1);
    RouteSettings.MakeLog = ini.GetInt(kRouteSection, u"MAKE_LOG", 0);
    RouteSettings.UseHighway = ini.GetInt(kRouteSection, u"USE_HIGHWAY", 0);

    const int32_t level = ini.GetInt(kAddressSection, u"DISP_LVL", 3);
    // The file holds the level plus one, so the default 3 loads as 2. Both 0 and 1 load as 0;
    // without the test a 0 would become -1.
    AddressDisplayLevel = level == 0 ? 0 : Minus1(level);
    Heading360Display = ini.GetInt(kDisplaySection, u"DISP_360", 0);
    DataLogOn = 0;
    MmUseRoadAngle = ini.GetInt(kCompassSection, u"MM_USE_ROAD_ANGLE", 0);
}

void NavigatorSettings::StepSpeeds()
{
    // These bounds and steps give 1234 as 1200 for the speed and 777 as 750 for the stride.
    WalkSpeed = Stepped(WalkSpeed, 600, 1500, 100, 600);
    WalkStride = Stepped(WalkStride, 500, 950, 50, 500);
    // The base is 0, so the results are multiples of 1000: 12999 becomes 12000, and 0 is first
    // raised to 1000.
    VirtualWalkSpeed = Stepped(VirtualWalkSpeed, 1000, 50000, 1000, 0);
}

void NavigatorSettings::SaveAutoReading() const
{
    CEscapedIniFile(SettingsFilePath())
        .WriteValue(kCompassSection, u"AUTO_READING", NumberText(AutoReadFlags));
}

void NavigatorSettings::SaveWalkerMapUse() const
{
    CEscapedIniFile(SettingsFilePath())
        .WriteValue(kCompassSection, u"WALKER_MAP_USE", NumberText(WalkerMapUse));
}

// Keeps the chosen folder. ActiveMapsFolder, the one in use, is neither written nor changed.
void NavigatorSettings::SaveMapsFolder() const
{
    CEscapedIniFile(SettingsFilePath()).WriteValue(kCompassSection, u"MAPS_DIR", MapsFolder);
}

void NavigatorSettings::SaveWalkDrMode() const
{
    CEscapedIniFile(SettingsFilePath()).WriteValue(kCompassSection, u"WALK_DR_MODE", NumberText(WalkDrMode));
}

void NavigatorSettings::SaveBtDeviceName() const
{
    CEscapedIniFile(SettingsFilePath()).WriteValue(kCompassSection, u"BT_DEVNAME", BtDeviceName);
}

// RadarMaxOffRange and the automatic search's range are left out because the load works them out
// again from the off ranges. These keys are numbered from 0, unlike the genre keys.
void NavigatorSettings::SaveRadarSettings() const
{
    CEscapedIniFile ini(SettingsFilePath());
    for (int i = 0; i < 3; ++i) {
        ini.WriteValue(
            kSearchSection, u"ESTABS_RADER_ON_RANGE_" + NumberText(i), NumberText(RadarOnRange[i]));
        ini.WriteValue(
            kSearchSection, u"ESTABS_RADER_OFF_RANGE_" + NumberText(i), NumberText(RadarOffRange[i]));
    }
    ini.WriteValue(kSearchSection, u"AUTONAV_SEARCH_CATEGORY", NumberText(AutoSearchCondition.categoryBits));
}

void NavigatorSettings::SaveNearSearchSettings() const
{
    WriteManualSetup(NearSearchSetup, kNearKeys);
}

void NavigatorSettings::SaveKeywordSearchSettings() const
{
    WriteManualSetup(KeywordSearchSetup, kKeywordKeys);
}

void NavigatorSettings::SaveLandmarkSearchSettings() const
{
    CEscapedIniFile ini(SettingsFilePath());
    // Only the radius bits are written, whereas the near and keyword set-ups write their range
    // whole.
    ini.WriteValue(kSearchSection, u"MANUAL_LANDMARK_SEARCH_RANGE",
        NumberText(LandmarkSearchSetup.range & kSearchRadiusMask));
    ini.WriteValue(kSearchSection, u"MANUAL_LANDMARK_SEARCH_KEYWORD", LandmarkSearchSetup.keyword);
    ini.WriteValue(kSearchSection, u"MANUAL_LANDMARK_SORT_TYPE", NumberText(LandmarkSearchSetup.sortType));
}

// Not const, because the member itself is normalised and memory then agrees with the file: a
// longitude of 190 becomes -170 and is written as -612000000.
void NavigatorSettings::SaveLastPosition()
{
    LastPosition.longitude = NormalizeAngle(LastPosition.longitude);
    WritePosition(LastPosition, u"LAST_LATITUDE", u"LAST_LONGITUDE");
}

void NavigatorSettings::SaveLastVirtualPosition()
{
    LastVirtualPosition.longitude = NormalizeAngle(LastVirtualPosition.longitude);
    WritePosition(LastVirtualPosition, u"LAST_VIRTUAL_LATITUDE", u"LAST_VIRTUAL_LONGITUDE");
}

void NavigatorSettings::SaveRouteSettings() const
{
    CEscapedIniFile ini(SettingsFilePath());
    // The costs lose their fraction here, as the load reads them back with GetInt.
    ini.WriteValue(kRouteSection, u"RIGHT_COST", NumberText(CutTowardZero(RouteSettings.RightCost)));
    ini.WriteValue(kRouteSection, u"LEFT_COST", NumberText(CutTowardZero(RouteSettings.LeftCost)));
    ini.WriteValue(kRouteSection, u"SEARCH_TYPE", NumberText(RouteSettings.SearchType));
    ini.WriteValue(kRouteSection, u"STRAIGHT_GUIDE", NumberText(RouteSettings.StraightGuide));
    ini.WriteValue(kRouteSection, u"REVERSE_GUIDE", NumberText(RouteSettings.ReverseGuide));
    ini.WriteValue(kRouteSection, u"AUTO_REROUTE", NumberText(AutoRerouteDistance));
    ini.WriteValue(kRouteSection, u"MAKE_LOG", NumberText(RouteSettings.MakeLog));
    ini.WriteValue(kRouteSection, u"USE_HIGHWAY", NumberText(RouteSettings.UseHighway));
}

void NavigatorSettings::SaveDisplaySettings() const
{
    CEscapedIniFile ini(SettingsFilePath());
    // Undoes the step taken at load: level 2 is written as 3, and level 0 as 1, which loads as 0
    // again.
    ini.WriteValue(kAddressSection, u"DISP_LVL", NumberText(Plus1(AddressDisplayLevel)));
    ini.WriteValue(kDisplaySection, u"DISP_360", NumberText(Heading360Display));
}

void NavigatorSettings::SaveMmUseRoadAngle() const
{
    CEscapedIniFile(SettingsFilePath())
        .WriteValue(kCompassSection, u"MM_USE_ROAD_ANGLE", NumberText(MmUseRoadAngle));
}
