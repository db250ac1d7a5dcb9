// The place-search commands of NavHost: "addr" over the address index (geodex2) and "spot"
// over the spot database (PoiFinder), as the navigator's searches call them. Both libraries
// live in the maps folder of the host.
#pragma once

#include "NavHostCommands.h"

// addr here LAT LON | addr full TEXT | addr levels A,B,... | addr next A,B,...
CommandLines RunAddrCommand(CNavHost& host, std::string_view args);
// spot near LAT LON RADIUS [CODES...] | spot word TEXT
CommandLines RunSpotCommand(CNavHost& host, std::string_view args);
