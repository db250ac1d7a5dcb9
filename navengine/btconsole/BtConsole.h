// The console's Bluetooth commands, for the programs that take a GPS receiver over a
// Bluetooth serial port: a simulated receiver is paired as the device's pairing leaves it in
// the registry, where the programs read the paired devices at their next start.
//   bt pair NAME ADDRESS   pairs (ADDRESS: 12 hexadecimal digits; NAME may hold blanks)
//   bt list                every paired serial device with its values
//   bt unpair ADDRESS      removes the pairing
// Replies and errors go to the transcript as notes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace serialgps {

// The reply lines of one "bt" command line (the words after "bt").
std::vector<std::string> RunBtCommand(std::string_view args);

// Adds the "bt" command to the console.
void RegisterBtConsoleCommands();

} // namespace serialgps
