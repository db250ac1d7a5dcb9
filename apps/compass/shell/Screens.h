// The navigator's screens, input layers and the views its own code shows. A screen is a
// number that chooses the key handler; a view (ViewKind) says which control is focused and
// what it shows.
#pragma once

enum InputLayerId { LayerMenu = 0, LayerScreen = 1, LayerPrompt = 2 };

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

// Views shown by the shell's own steps.
enum ViewKindId { ViewMainStatus = 0, ViewBrailleMap = 7, ViewDeviceList = 68 };
