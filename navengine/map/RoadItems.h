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

// The options of a route search as the navigator hands them to the engine. The turn costs
// are metres added to a turning link's length before its road kind's factor.
struct RouteSearchOptions {
    double RightCost = 20.0;
    double LeftCost = 20.0;
    int SearchType = 0; // not used by the engine
    int StraightGuide = 0; // not 0: guide straight on at crossings too
    int ReverseGuide = 1; // not 0: warn when walking the wrong way
    int MakeLog = 0;
    int UseHighway = 0; // not 0: expressways on long segments
};
