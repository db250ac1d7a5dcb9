// The navigator's screens, input layers and views, and the keys with a role on every screen.
// A screen is a number that chooses the key handler; a view (ViewKind) says which control is
// focused and what it shows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

enum InputLayerId { LayerMenu = 0, LayerScreen = 1, LayerPrompt = 2 };

// What the yes/no prompt's "yes" does.
enum PromptPurposeId {
    SyncDeadReckoning = 1,
    SyncVirtualPosition = 2,
    BackToVirtualStart = 3,
    ResetNearSearch = 4
};

enum ScreenNumber {
    ScreenMain = 0,
    ScreenCalibration = 1,
    ScreenPhoneAddress = 2,
    ScreenNearSearchStart = 3,
    ScreenNearSearchResults = 4,
    ScreenKeywordSearchSetup = 5,
    ScreenKeywordSearchResults = 6,
    ScreenLandmarkSearchStart = 7,
    ScreenLandmarkSearchResults = 8,
    ScreenCityChoice = 9,
    ScreenCurrentAddress = 10,
    ScreenCurrentPosition = 11,
    ScreenFullAddress = 13,
    ScreenLevelAddress = 14,
    ScreenLandmarkEdit = 15,
    ScreenLandmarkDelete = 16,
    ScreenLandmarkList = 17,
    ScreenSensorSettings = 18,
    ScreenWalkingSettings = 19,
    ScreenCategorySettings = 20,
    ScreenRouteSettings = 21,
    ScreenDisplaySettings = 22,
    ScreenMatchingSettings = 23,
    ScreenManualMatching = 24,
    ScreenVirtualWalkStart = 25,
    ScreenVirtualWalking = 26,
    ScreenRoutePoints = 27,
    ScreenRouteResult = 28,
    ScreenGpsInfo = 29,
    ScreenDeviceChoice = 30,
    ScreenCurrentMap = 31,
    ScreenPointMap = 32,
    ScreenRouteMap = 33,
    ScreenMapPointActions = 34,
    ScreenMapPick = 35,
    ScreenMapMove = 36,
    ScreenCount = 37
};

// Views. 8 to 21 are edit fields, 22 to 34 setting items, 35 to 58 buttons, 59 to 94 lists.
enum ViewKindId {
    ViewMainStatus = 0,
    ViewAddressResult = 1,
    ViewDetail = 2,
    ViewCurrentAddress = 3,
    ViewCurrentPosition = 4,
    ViewChosenPoint = 5,
    ViewCrossingText = 6,
    ViewBrailleMap = 7,
    ViewLandmarkName = 8,
    ViewLandmarkDescription = 9,
    ViewLandmarkLatitude = 10,
    ViewLandmarkLongitude = 11,
    ViewSearchRadius = 12,
    ViewKeyword = 13,
    ViewPhoneAddress = 14,
    ViewFullAddress = 15,
    ViewAddressLevelField = 16, // to 21: levels 1 to 6
    ViewSpeedCorrection = 22,
    ViewStrideCorrection = 23,
    ViewMapMatchingCheck = 24,
    ViewCategoryItem = 25,
    ViewSixteenPoints = 26,
    ViewUseHighway = 27,
    ViewRoadAngleCheck = 28,
    ViewPreferStraight = 29,
    ViewStraightGuide = 30,
    ViewReverseGuide = 31,
    ViewAutoReroute = 32,
    ViewGpsInfoLine = 33,
    ViewHeading360 = 34,
    ViewFirstButton = 35,
    ViewCloseButton = 37,
    ViewCancelButton = 40,
    ViewSetButton = 44,
    ViewCalibrateButton = 45,
    ViewDetailCloseButton = 51, // the same button as ViewCloseButton
    ViewMatchRunButton = 55,
    ViewLastButton = 58,
    ViewFacilityOrder = 59,
    ViewFacilityList = 60,
    ViewCompassDevices = 61,
    ViewGpsDevices = 62,
    ViewLandmarkOrder = 63,
    ViewLandmarkPage = 64,
    ViewRegionList = 65,
    ViewCountryList = 66,
    ViewCityList = 67,
    ViewDeviceList = 68,
    ViewDeclinationRegions = 69,
    ViewDeclinationPrefectures = 70,
    ViewAddressLevelList = 71, // to 76: levels 1 to 6
    ViewGenreList = 77, // to 79: levels 1 to 3
    ViewOsmGenres = 80,
    ViewPlaceGroups = 81,
    ViewPlaceTypes = 82,
    ViewPositioningModes = 83,
    ViewWalkSpeeds = 84,
    ViewStrides = 85,
    ViewSearchMethods = 86,
    ViewSearchKinds = 87,
    ViewRoadChoice = 88,
    ViewHeadingList = 89,
    ViewCrossingLinks = 90,
    ViewRoutePoints = 91,
    ViewRouteResult = 92,
    ViewAddressLevels = 93,
    ViewRadarRanges = 94,
};

// The views that are edit fields, which take typed text.
constexpr bool IsEditFieldView(int view)
{
    return view >= ViewLandmarkName && view <= ViewAddressLevelField + 5;
}

// Keys with a role on the screens.
enum ScreenKeyCode : unsigned {
    KeyConfirm = 256,
    KeyBack = 88,
    KeyExit = 218,
    KeyNextControl = 112,
    KeyPreviousControl = 28,
    KeyEditInput = 41,
    KeyTenDown = 16400,
    KeyTenUp = 8208,
    KeyCloseDuringWeb = 458,
    KeyYes = 234,
    KeyEndEdit = 106,
    KeyRouteSearch = 46,
};

// The control after the view in a ring (before it going backwards), passing over the controls
// to skip; from a view outside the ring, the ring's first.
template <class Skip> int StepRing(std::span<const int> ring, int view, bool forwards, Skip skip)
{
    const auto at = std::find(ring.begin(), ring.end(), view);
    if (at == ring.end()) return ring.front();
    const std::size_t count = ring.size();
    const std::size_t index = static_cast<std::size_t>(at - ring.begin());
    for (std::size_t step = 1; step < count; ++step) {
        const int next = ring[(index + (forwards ? step : count - step)) % count];
        if (!skip(next)) return next;
    }
    return view;
}

inline int StepRing(std::span<const int> ring, int view, bool forwards)
{
    return StepRing(ring, view, forwards, [](int) { return false; });
}
