/*
 * Sends the transport-stream tool's error messages to a debug file in two of its modes and
 * discards the rest. The file is opened and closed for each message, and one flag shared by both
 * writers decides whether opening empties it or adds to it.
 */
#include "TsToolMessages.h"

#include <cstdio>
#include <cstring>

#include "tsprint.h"
#include "winfile.h"

namespace skytuner {

namespace {

// Whether the debug file was opened in this program run.
bool g_debugFileStarted = false;

FILE* OpenDebugFile()
{
    FILE* file = DeviceFopen(kTsToolDebugFile, g_debugFileStarted ? "ab" : "wb");
    // Set only once an open has succeeded, so after a failed first try the next message still
    // empties the old file.
    if (file) g_debugFileStarted = true;
    return file;
}

int WritePlainError(const char* text)
{
    FILE* file = OpenDebugFile();
    if (!file) return 0;
    const int written = static_cast<int>(std::fwrite(text, 1, std::strlen(text), file));
    std::fclose(file);
    return written;
}

int WriteFormattedError(const char* format, std::va_list args)
{
    FILE* file = OpenDebugFile();
    if (!file) return 0;
    const int written = std::vfprintf(file, format, args);
    std::fclose(file);
    // A failed write counts as 0 characters, like a file that did not open.
    return written < 0 ? 0 : written;
}

} // namespace

void InstallTsToolMessages()
{
    g_debugFileStarted = false;
    tstools::PrintRoutines errorFile = tstools::DiscardRoutines();
    errorFile.printErr = WritePlainError;
    errorFile.fprintErr = WriteFormattedError;
    tstools::SetPrintRoutines(tstools::DiscardRoutines());
    tstools::SetModeRoutines(tstools::OutputMode::Stdout, errorFile);
    tstools::SetModeRoutines(tstools::OutputMode::ErrorsToStderr, errorFile);
    tstools::SetModeRoutines(tstools::OutputMode::ErrorsToStdout, tstools::DiscardRoutines());
}

} // namespace skytuner
