// The route commands of NavHost, on the engine library: "route" searches a route with
// NVE_RouteSearch (its status comes later, from the message loop, with the route's points
// and guidance list) and "roads" lists the roads of an area and the route's roads in it.
#pragma once

#include "NavHostCommands.h"

// route LAT LON [LAT LON ...] LAT LON (start, via points, goal; WGS 84 degrees)
CommandLines RunRouteCommand(CNavHost& host, std::string_view args);
// roads NORTH SOUTH EAST WEST (WGS 84 degrees)
CommandLines RunRoadsCommand(CNavHost& host, std::string_view args);
