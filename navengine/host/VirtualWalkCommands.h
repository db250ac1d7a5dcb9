// NavHost's virtual walk: the navigator's calls on the engine's virtual walker, one console
// command "vw" with a word for each.
//   vw start|end        virtual mode on and off; a line follows each report that changes
//   vw place LAT LON    puts the walker's start there and lists the roads near it
//   vw take C K         stands the walker on candidate C, facing its way K
//   vw walk|stop        walking on and off
//   vw speed [MM_S]     the walk speed, millimetres per second
//   vw links            the roads leaving the crossing ahead
//   vw select I         turns onto road I of that list
//   vw skip             on to just before the next crossing
//   vw uturn            turns back
//   vw trace|untrace    follows the searched route, or stops following it
#pragma once

#include "NavEngine.h"
#include "NavHost.h"

#include <string>
#include <string_view>
#include <vector>

namespace navhost {

// Runs "vw" with the rest of the line, on the host's maps; a usage line for bad arguments.
std::vector<std::string> RunVirtualWalkCommand(CNavHost& host, std::string_view args);

// One report as the walker's lines print it (without its time, which the console's clock
// decides).
std::string VwDataLine(const VwData& data);

// Registers "vw" with the console.
void RegisterVirtualWalkCommands(CNavHost& host);

} // namespace navhost
