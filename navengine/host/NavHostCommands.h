// The console commands of NavHost. Each makes the engine's calls on the host (positions
// typed in WGS 84 degrees and converted at the border) and answers with lines of UTF-8
// text, which go to the transcript as notes.
#pragma once

#include "NavHost.h"

#include <string>
#include <string_view>
#include <vector>

using CommandLines = std::vector<std::string>;

// Runs the command of that name with the rest of the line; a usage line for bad
// arguments, nothing for an unknown name.
CommandLines RunNavHostCommand(CNavHost& host, std::string_view name, std::string_view args);

std::vector<std::string> NavHostCommandNames();

// Hands the host's maps folder to the engine once, before the first command that needs it.
void UseEngineMaps(CNavHost& host);

// The line telling what the host's start opened (the engine itself loads at its first call).
std::string StartupMapsLine(CNavHost& host, int result);

// Registers every command with the console.
void RegisterNavHostCommands(CNavHost& host);
