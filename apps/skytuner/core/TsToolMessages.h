// The transport-stream tool's messages in Skytuner: the device has no console, so all five
// output routines discard, unless the tool's switches ask for standard output or for errors on
// standard error ("-stdout", "-err stderr"): error messages then go to the debug file, which the
// first message of a program run empties and later ones are added to.
#pragma once

namespace skytuner {

inline constexpr const char16_t* kTsToolDebugFile = u"\\flashdisk\\program\\debug_tstool.txt";

// Program start: the discard routines in use, the modes' routines registered with the tool,
// and the debug file not yet opened in this run.
void InstallTsToolMessages();

} // namespace skytuner
