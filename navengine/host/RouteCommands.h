// The route commands of NavHost: "route" searches a route through the engine's route search
// window (statuses arrive as the message loop delivers the segments) and "roads" lists the
// roads of an area and the loaded route's pieces in it.
#pragma once

#include "NavHostCommands.h"

// route LAT LON [LAT LON ...] LAT LON (start, via points, goal; WGS 84 degrees)
CommandLines RunRouteCommand(CNavHost& host, std::string_view args);
// roads NORTH SOUTH EAST WEST (WGS 84 degrees)
CommandLines RunRoadsCommand(CNavHost& host, std::string_view args);
