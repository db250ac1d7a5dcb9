// The console's "embosser [COMn]" command (default COM1): a simulated embosser on the
// port, each embossed line (and graphic) printed as a note. Programs that print register
// it; the program must open the port after the command.
#pragma once

#include <string_view>

namespace pgmtlink {

// Adds the "embosser" command to the console.
void RegisterEmbosserConsoleCommand();

// Runs one "embosser" command line (the words after "embosser").
void RunEmbosserCommand(std::string_view args);

} // namespace pgmtlink
