// Message output of the transport-stream tools. The device has no console: every message of
// the tools goes through five replaceable routines, and a program installs its own. Until it
// does, all five discard.
//
// The tools' switches choose between three output modes ("-stdout", "-err stderr",
// "-err stdout"); what each mode installs is also the program's to say. A mode's routines stay
// in use until a switch or the program changes them again, across runs of a tool.
//
// Single-threaded, like the tools themselves: the program calls them on one thread.
#pragma once

#include <cstdarg>

namespace tstools {

using PrintTextRoutine = int (*)(const char* text);
using PrintFormatRoutine = int (*)(const char* format, std::va_list args);
using FlushRoutine = void (*)();

struct PrintRoutines {
    PrintTextRoutine printMsg; // plain message
    PrintTextRoutine printErr; // plain error message
    PrintFormatRoutine fprintMsg; // formatted message
    PrintFormatRoutine fprintErr; // formatted error message
    FlushRoutine flushMsg; // flush
};

// What the tools' switches ask for.
enum class OutputMode {
    Stdout, // "-stdout": the stream goes to standard output
    ErrorsToStderr, // "-err stderr"
    ErrorsToStdout, // "-err stdout"
};

// Five routines that write nothing and return 0.
PrintRoutines DiscardRoutines();

// The routines in use from now on.
void SetPrintRoutines(const PrintRoutines& routines);
PrintRoutines CurrentPrintRoutines();
// What a mode installs when a switch selects it.
void SetModeRoutines(OutputMode mode, const PrintRoutines& routines);
// Installs the routines of the mode (what a switch does).
void SelectOutputMode(OutputMode mode);

// The tools' message calls, through the routines in use.
int PrintMsg(const char* text);
int PrintErr(const char* text);
int FprintMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
int FprintErr(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FlushMsg();

} // namespace tstools
