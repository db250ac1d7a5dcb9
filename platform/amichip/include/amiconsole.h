// Console commands for the simulated compass chip:
//   compass HEADING [PITCH [ROLL]]   sets the device's attitude (degrees)
//   compass turn [SECONDS]           turns the device, lying level face up, once round
//                                    (on the program's timer), then face down for calibration
//   compass show                     prints the attitude
#pragma once

#include <string_view>

namespace tiv {

void RegisterAmiConsoleCommands();
// The "compass" command itself, with the rest of the line.
void RunCompassCommand(std::string_view args);

} // namespace tiv
