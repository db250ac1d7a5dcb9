// The console's GPS commands, for running the navigator at a terminal along a recorded
// walk:
//   gps play FILE [PORT]   plays an NMEA log into PORT (default COM2, the built-in
//                          receiver), one fix a second, while keys are still typed
//   gps stop [PORT]        stops the play on PORT, or every play
//   gps                    tells what plays
// Replies and errors go to the transcript as notes.
#pragma once

#include <string_view>

namespace tiv {

// Adds the "gps" command to the console.
void RegisterGpsConsoleCommands();

// Runs one "gps" command line (the words after "gps") on the calling thread.
void RunGpsCommand(std::string_view args);

} // namespace tiv
