// Running a batch file of the device with the host's shell.
#pragma once

#include "windows.h"

#include <string_view>

namespace tiv {

enum class BatchResult {
    Missing, // no such file, or it cannot be opened for reading
    Refused, // not run: a symbolic link, not a regular file, not the user's own, or
             // writable by the group or by others
    Ran, // ran to its end (whatever its exit status)
    Killed, // still running at the limit: killed with everything it started
    NotStarted, // the shell could not be started
};

// Runs the batch file at a device path with "/bin/sh" and waits for it, at most limitMs of
// real time. The file is opened once (never through a symbolic link), checked on that
// descriptor and handed to the shell as its script by the descriptor, so no command line is
// ever built from a name. The shell runs in its own process group, in the file's folder,
// with no input and its output discarded.
BatchResult RunDeviceBatchFile(std::u16string_view devicePath, DWORD limitMs);

} // namespace tiv
