// The records every search of the navigator shares: what a search looks for, the places it
// finds, the landmark edit form and the lines of a result listing; and the lookups over the
// place-category tables.
#pragma once

#include "afxstr.h"
#include "afx.h"

#include <cstdint>

// One found or chosen place.
struct PlacePoint {
    CString detail; // the full address, a web result's detail lines or a landmark's description
    CString name; // the short label that lists show and speech announces
    double latitude = 0; // WGS 84 degrees
    double longitude = 0;
    uint8_t radarLevel = 0; // facility radar: the level the place is in now (0 outside every range)
    uint8_t radarMaxLevel = 0; // the highest level reached since it entered the radar list
    uint8_t announceFlags = 0; // level and side at which it was last chosen for an announcement
    int32_t landmarkIndex = -1; // the user landmark it is, -1 when none

    void Clear() { *this = PlacePoint(); }
};

// Bits of SearchCondition::range.
inline constexpr int32_t kSearchCircle = 0x8000; // within a circle whose radius is the low 15 bits
inline constexpr int32_t kSearchRadiusMask = 0x7FFF;
// SearchCondition::categoryBits: the user landmarks.
inline constexpr int32_t kLandmarkCategory = 0x100;

// SearchCondition::sortType: 0 by the angle off the walking direction, 1 nearest first, the
// near search's order until the user picks another.
inline constexpr int32_t kSortByDistance = 1;
inline constexpr int32_t kNearSearchFirstSort = kSortByDistance;

// What a search looks for.
struct SearchCondition {
    double latitude = 0; // centre, WGS 84 degrees
    double longitude = 0;
    int32_t range = 0; // kSearchCircle and a radius in metres; 0 no circle
    int32_t categoryBits = 0; // the spot database's category groups, -1 all; kLandmarkCategory landmarks
    int32_t requestCode = 0; // the key of the command that asked for an address search
    int32_t isVirtual = 0; // 1: the virtual-walk position, the answers go to the virtual slots
    CString keyword; // a place's name must contain it
    int32_t limit = 0; // most results taken; 0 no limit
    CString genreCode; // the web local search's genre
    CString genreNames[3]; // up to three chosen web genres
    CString genreCodes[3];
    int32_t osmCategory = 0; // the map-feature category, 0 to 16
    int32_t placeGroup = 0; // the places service's type group, 0 to 11 (0 all)
    int32_t placeType = 0; // the type within the group
    int32_t searchType = 0; // 0 local spot database, 1 local-search web service, 2 places, 3 map features
    int32_t sortType = 0; // the order the results are listed in
};

// The landmark edit form.
struct LandmarkForm {
    CString name;
    CString description;
    CString latitudeText; // a latitude as "%lf" prints it
    CString longitudeText;
    int32_t landmarkId = -1; // -1 a new landmark
};

// One line of a result listing.
struct ResultLine {
    CString text; // what the list shows
    int32_t index = -1; // the place's position in the result list
};

// The label of a map-feature category 0 to 16; empty for any other index.
CString GetOsmCategoryName(int index);
// The label of a place-type group 0 to 11 ("すべて" for 0); empty for any other index.
CString GetGooglePlaceGroupName(int index);
// The label or the type code of type index of a group 1 to 11; empty for another group and
// for an index at or past the group's end.
CString GetGooglePlaceTypeLabel(int group, int index);
CString GetGooglePlaceTypeCode(int group, int index);

struct UserPoi;
// A user landmark as a place, the landmark index of the list it is in.
PlacePoint LandmarkPlace(const UserPoi& landmark, int32_t index);
// The radar's state of the places the radar has reached (radarMaxLevel not 0), into the places
// of the fresh list with the same position, detail and name.
void CarryRadarState(const CArray<PlacePoint>& old, CArray<PlacePoint>& fresh);
// The full and the short address text (levels from displayLevel on) of six levels: a "－"
// between levels 4 and 5 when both are full-width digits only, every "＊" removed.
void MakeAddressTexts(const CString (&parts)[6], int displayLevel, CString& full, CString& shortText);
