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
// Runs a registered command; false when there is none of that name.
bool RunConsoleCommand(std::string_view name, std::string_view args);

// One line of a key script or of the terminal, as the console and the test harness read it:
// blanks around it are dropped; empty lines and lines starting with "#" do nothing; "quit"
// closes the program; "route N" presses cursor-routing cell N; "text ..." types Japanese
// text (UTF-8); "wait MS" pauses; a registered command's name runs it; anything else is key
// names separated by blanks. "route" or "wait" without a number is a bad line, unless the
// program registered a command "route", which then takes such lines.
struct ScriptLine {
    enum Kind { Nothing, Keys, Route, Text, Wait, Idle, Until, Quit, Command, Bad };
    Kind kind = Nothing;
    std::string_view word; // the command's name (Command)
    // key names (Keys), the text (Text, Until), arguments (Command), the line (Bad)
    std::string_view rest;
    unsigned number = 0; // the cell (Route) or milliseconds (Wait)
};
// The parts point into line.
ScriptLine ParseScriptLine(std::string_view line);

// One device event as the console prints it: "speech: …", "braille: …", "sound: …",
// "beep: 32", "run: PROGRAM ARGUMENT", "note: …". A text of several lines gives as many
// printed lines, each with its kind.
std::string ConsoleLine(const DeviceEvent& event);

// Exit code of a program that an error stopped.
constexpr int kConsoleStoppedByError = 70;

// Runs the program until its main window closes or input ends. Arguments:
// [--script FILE] [ARGUMENT]. Returns the program's exit code; 2 (the program not started)
// when the script cannot be opened; 1 when the program does not start. No exception leaves
// it: one that stops the program (from its start, a message it handles, a console line or
// the reader of the lines) is one line "PROGRAM: stopped by an error: WHAT" on standard
// error and kConsoleStoppedByError, once the reader has ended.
int RunConsole(CWinApp& app, const std::u16string& program, int argc, char** argv);

} // namespace tiv
