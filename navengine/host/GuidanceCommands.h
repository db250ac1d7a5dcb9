// The route guidance commands of NavHost, on the route that "route" found: "guide" asks for
// the current guidance at a typed position (matched into the point-query slot), "next" and
// "dest" for the next guidance point and the destination from the last guided position,
// "list" prepares the guidance list again.
#pragma once

#include "NavHostCommands.h"

// guide LAT LON HEADING (WGS 84 degrees, heading in degrees)
CommandLines RunGuideCommand(CNavHost& host, std::string_view args);
CommandLines RunNextCommand(CNavHost& host, std::string_view args);
CommandLines RunDestCommand(CNavHost& host, std::string_view args);
CommandLines RunListCommand(CNavHost& host, std::string_view args);
