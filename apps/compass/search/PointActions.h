// The point actions' buttons and hot keys: the binding the search and point screens share.
#pragma once

#include "afxwin.h"

// The buttons of the point actions.
enum PointActionView {
    ViewPointLandmarkButton = 41, // 42 on the search result screens
    ViewPointCurrentButton = 46,
    ViewPointStartButton = 47,
    ViewPointWaypointButton = 48,
    ViewPointDestinationButton = 49,
    ViewPointDetailButton = 50,
    ViewPointMapButton = 58,
    ViewFindButton = 38,
};

enum class PointAction { CurrentPosition, Start, Waypoint, Destination, Landmark, Detail, Map };

struct PointActionBinding {
    int view; // the button
    UINT hotKey; // 0: none
    PointAction action;
};

extern const PointActionBinding kPointActionBindings[7];
// The binding of a button (view not 0) or of a hot key (hotKey not 0); null for none.
const PointActionBinding* FindPointAction(int view, UINT hotKey);
