// The navigator's settings: the keys it keeps in "WKS_DLL.ini" beside the program (through the
// escaping settings file), the engine's values it takes at the start, and the rules that bound
// them at load. The main frame holds them as its own members; they load once, when the window
// is created, and each saver writes its group of keys, one file rewrite per key.
#pragma once

#include "EscapingIniFile.h"
#include "NavEngine.h"
#include "PlaceRecords.h"

#include <cstdint>

// Bits of AutoReadFlags and WalkDrMode's map-matching bit.
namespace setting_bits {

constexpr int32_t kReadHeading = 1;
constexpr int32_t kReadAddress = 2;
constexpr int32_t kReadRadar = 4;
constexpr int32_t kReadMatching = 8;
constexpr int32_t kReadRoad = 16;
constexpr int32_t kMatchingBit = 0x100;
// NVE_GetMapsOpenFlg's bits.
constexpr int kCarMapOpen = 1;
constexpr int kSidewalkMapOpen = 2;

} // namespace setting_bits

// A position in WGS 84 degrees.
struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
};

// The position 駅前, taken when no position was kept.
inline constexpr GeoPosition kDefaultPosition { 35.68986564518177, 139.6916793762527 };

// An angle or longitude in degrees brought into -180 <= x < 180.
double NormalizeAngle(double degrees);

struct NavigatorSettings {
    // COMPASS_SETTINGS.
    int32_t AutoReadFlags = 0; // the automatic announcements
    int32_t SixteenPointReading = 0; // 1 headings in sixteen points, 0 in eight
    CString MapsFolder;
    int32_t WalkDrMode = 0; // bits 0-3 correction kind, 4-7 positioning mode, 8 map matching
    int8_t WalkerMapUse = 0; // 0 car navigation, 1 pedestrian, 2 pedestrian with sidewalks
    CString BtDeviceName; // the paired Bluetooth GPS; empty when none was chosen
    GeoPosition LastPosition;
    GeoPosition LastVirtualPosition;
    int32_t MmUseRoadAngle = 0;
    // SS_SETTINGS.
    SearchCondition NearSearchSetup;
    SearchCondition KeywordSearchSetup;
    SearchCondition LandmarkSearchSetup;
    SearchCondition AutoSearchCondition;
    int32_t RadarOnRange[3] = {}; // metres
    int32_t RadarOffRange[3] = {};
    int32_t RadarMaxOffRange = 0;
    // ROUTE_SEARCH_SETTINGS.
    RouteSearchOptions RouteSettings {};
    int32_t AutoRerouteDistance = 0; // metres; 0 no automatic re-route
    // ADDRESS_SEARCH_SETTINGS and DISPLAY_SETTINGS.
    int32_t AddressDisplayLevel = 0; // the first address level short texts show
    int32_t Heading360Display = 0;
    // The engine's values, taken at load.
    int32_t CompassSource = 0; // 0 external compass, 1 phone, 2 internal compass, 99 the GPS course
    int32_t GpsSource = 0; // 0 Bluetooth serial GPS, 1 phone, 2 internal GPS
    CString PhoneAddress;
    CString ActiveMapsFolder; // the maps folder in use, set when positioning starts
    int32_t WalkSpeed = 0; // millimetres a second
    int32_t WalkStride = 0; // millimetres
    int32_t VirtualWalkSpeed = 0; // millimetres a second
    int8_t DataLogOn = 0;
    // How the external and the internal compass are held.
    int32_t AmiDirection = 0;
    int32_t OnHandDirection = 0;

    // The settings file beside the program.
    static CString SettingsFilePath();

    // Every key of the file with its default and load rule, in the order of the load.
    void ReadSettingsFile(const CEscapedIniFile& ini);
    // The engine's three speeds bounded and stepped (600 to 1500 by 100, 500 to 950 by 50,
    // 1000 to 50000 by 1000; a negative value counts as too large).
    void StepSpeeds();

    // The savers: each writes its keys in order.
    void SaveAutoReading() const;
    void SaveWalkerMapUse() const;
    void SaveMapsFolder() const;
    void SaveWalkDrMode() const;
    void SaveBtDeviceName() const;
    void SaveRadarSettings() const;
    void SaveNearSearchSettings() const;
    void SaveKeywordSearchSettings() const;
    void SaveLandmarkSearchSettings() const;
    // These two normalise the longitude they keep first.
    void SaveLastPosition();
    void SaveLastVirtualPosition();
    void SaveRouteSettings() const;
    void SaveDisplaySettings() const;
    void SaveMmUseRoadAngle() const;
};
