// The navigator's fixed words: search categories, place types, regions, prefectures, address
// levels, directions, road classes and the names of the pedestrian map's link kinds. Constant
// data, read by any thread without a lock; indexes start at 0.
#pragma once

#include "afxstr.h"

#include <cstdint>

// The spot database's facility categories, by bit of a category mask (bit 8: the landmarks).
inline constexpr int kFacilityCategoryCount = 9;
extern const char16_t* const FacilityCategoryNames[kFacilityCategoryCount];

// The map-feature categories: each entry its label, its Overpass tag filters, then "".
inline constexpr int kOsmCategoryCount = 17;
extern const char16_t* const* const OsmCategoryTable[kOsmCategoryCount];

// The places service's type groups, and each group's (code, label) pairs ended by two "".
struct PlaceType {
    const char16_t* code;
    const char16_t* label;
};
inline constexpr int kPlaceTypeGroupCount = 12;
extern const char16_t* const PlaceTypeGroupNames[kPlaceTypeGroupCount];
extern const PlaceType* const PlaceTypeTable[kPlaceTypeGroupCount];

// Labels of the local-search web service's three genre levels.
extern const char16_t* const GenreLevelLabels[3];

// The landmark database's connection text, to which the database file's path is appended.
extern const char16_t* const LandmarkDbConnectionPrefix;

// Regions (0: no choice), prefectures in the table's own order (0: no choice), and for each
// prefecture its region, its place within the region and its index.
struct PrefectureRegion {
    int16_t region;
    int16_t position;
    int32_t prefecture;
};
inline constexpr int kRegionCount = 12;
inline constexpr int kPrefectureCount = 48;
extern const char16_t* const RegionNames[kRegionCount];
extern const char16_t* const PrefectureNames[kPrefectureCount];
extern const PrefectureRegion PrefectureRegions[kPrefectureCount];

// Labels of the six address levels (level 1 at index 0).
extern const char16_t* const AddressLevelLabels[6];

// Directions relative to the walker in steps of 45 degrees clockwise from straight ahead; the
// sixteen compass points clockwise from north (eight-point readings use the even ones).
extern const char16_t* const RelativeDirectionNames[8];
extern const char16_t* const CompassPointNames[16];
extern const char16_t* const CrossingKindNames[2];
// Road classes 0 to 4 as the engine reports them.
extern const char16_t* const RoadClassNames[5];
// The even index of CompassPointNames nearest a bearing (1/100 degree), and its name.
int EightPointIndex(int32_t bearing);
const char16_t* EightPointName(int32_t bearing);
// A road class 0 to 4 with its route number ("国道5号"); no number when it is not above 0.
CString RoadClassText(int kind, int number);

// The pedestrian map's link kinds: plain, walked upwards, walked downwards.
extern const char16_t* const WalkwayFacilityNames[7][3];
extern const char16_t* const WalkwayKindNames[11][3];
extern const char16_t* const StationGateNames[8];
extern const char16_t* const SidewalkNames[4];
