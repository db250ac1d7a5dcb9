// Console front end of the stand-in shell: a person runs a program at a
// terminal, types keys by name (or feeds a script) and reads what the device
// would speak, show in braille and play.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "afxwin.h"
#include "tivdevice.h"

namespace tiv {

// Extra console commands that drivers add (a simulated compass, a GPS log...).
// The handler runs on the program's thread with the rest of the line.
void RegisterConsoleCommand(const std::string& name, std::function<void(std::string_view args)> handler);

// One device event as the console prints it: "speech: …", "braille: …", "sound: …",
// "beep: 32", "run: PROGRAM ARGUMENT", "note: …".
std::string ConsoleLine(const DeviceEvent& event);

// Runs the program until its main window closes or input ends. Arguments:
// [--script FILE] [ARGUMENT]. Returns the program's exit code, or 2 (the program not
// started) when the script cannot be opened.
int RunConsole(CWinApp& app, const std::u16string& program, int argc, char** argv);

} // namespace tiv
