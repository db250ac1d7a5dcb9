// Dump files of received commands: "CMD_R_<command>.txt", the last record of each command.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "ReceivedCommands.h"

namespace boardnet {

// Text of the command's dump file: one "member.key.path=value" line per field in the record's
// field order, each ending in CR LF; one empty line for a command without a record; empty for
// an index outside 0..26.
std::string FormatServerCommand(const CommandRecordSet& set, int command);

// Opens folder\fileName (folder a device path) with the stdio mode; null when it cannot be
// opened.
std::FILE* OpenDumpFile(std::u16string_view folder, const char* fileName, const char* mode);

// Rewrites the command's dump file in folder; does nothing for an index outside 0..26 and
// ignores a folder or file that cannot be written.
void DumpServerCommand(const CommandRecordSet& set, int command, std::u16string_view folder);

} // namespace boardnet
