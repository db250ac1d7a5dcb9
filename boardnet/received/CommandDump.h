// Dump files of received commands: "CMD_R_<command>.txt", the last record of each command.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "ReceivedCommands.h"

namespace boardnet {

// Text of the command's dump file; empty for an index outside 0..26.
std::string FormatServerCommand(const CommandRecordSet& set, int command);

// Opens folder/fileName with the stdio mode; null when it cannot be opened.
std::FILE* OpenDumpFile(const std::filesystem::path& folder, const char* fileName, const char* mode);

// Rewrites the command's dump file in folder; does nothing for an index outside 0..26 and
// ignores a folder or file that cannot be written.
void DumpServerCommand(const CommandRecordSet& set, int command, const std::filesystem::path& folder);

} // namespace boardnet
