// NavHost's sensor commands: the navigator's calls on the engine library, which NavHost
// links by import. They answer with lines of UTF-8 text, which go to the transcript as notes.
//   sensor [NAME]      the heading source (ONHAND, IPHONE3GS, GPS_DATA)
//   gpstype [N]        the GPS source: 0 Bluetooth serial GPS, 1 the phone, 2 the receiver
//   start              starts the sensors; one positioning line a second follows
//   stop               stops them
//   calibrate [cancel] the compass calibration; its stages follow as they come
#pragma once

#include "NavEngine.h"

#include <string>
#include <string_view>
#include <vector>

namespace navhost {

// Runs the engine command of that name with the rest of the line; nothing for an unknown name.
std::vector<std::string> RunEngineCommand(std::string_view name, std::string_view args);

std::vector<std::string> EngineCommandNames();

// Registers every engine command with the console.
void RegisterEngineCommands();

// One positioning record as the start command prints it.
std::string NavDataLine(const NavData& data);

} // namespace navhost
