// The road lists handed to the engine: the roads of an area as lines, and the pieces of the
// loaded route inside an area. Points are degrees of the map datum (Tokyo).
#pragma once

#include "afxstr.h"

#include <vector>

// One line of one road of an area.
struct CRoadItem {
    int roadClass = -1;
    int routeNumber = 0;
    CString name;
    std::vector<double> lats;
    std::vector<double> lons;
};

// One piece of the route on one road inside an area.
struct CRouteRoadItem {
    int roadKind = -1;
    int routeNumber = 0;
    CString linkName;
    int oneWay = 0;
    CString kindName; // the road kind's name with its number
    std::vector<double> lats;
    std::vector<double> lons;
};
