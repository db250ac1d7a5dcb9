// The console's phone commands, for a simulated phone on the network:
//   phone LAT LON [ACCURACY [HEADING]]   the phone answers at that position (degrees,
//                                        accuracy in metres, default 10)
//   phone heading DEGREES                turns it
//   phone accuracy METRES                its horizontal accuracy
//   phone lose                           it drops off the network
//   phone                                tells where it is
// Replies and errors go to the transcript as notes.
#pragma once

#include <string_view>

namespace tiv {

// Adds the "phone" command to the console.
void RegisterPhoneConsoleCommands();

// Runs one "phone" command line (the words after "phone").
void RunPhoneCommand(std::string_view args);

} // namespace tiv
