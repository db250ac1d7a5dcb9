// The route guidance commands of NavHost, on the engine library and the route that "route"
// found: "guide" asks for the guidance texts at a typed position, "next" and "dest" for the
// next guidance point and the destination from the last guided position, "list" for the
// guidance list, and "cross" for the next crossing ahead or behind a position.
#pragma once

#include "NavHostCommands.h"

// guide LAT LON HEADING (WGS 84 degrees, heading in degrees)
CommandLines RunGuideCommand(CNavHost& host, std::string_view args);
CommandLines RunNextCommand(CNavHost& host, std::string_view args);
CommandLines RunDestCommand(CNavHost& host, std::string_view args);
CommandLines RunListCommand(CNavHost& host, std::string_view args);
// cross LAT LON HEADING [behind]
CommandLines RunCrossCommand(CNavHost& host, std::string_view args);
