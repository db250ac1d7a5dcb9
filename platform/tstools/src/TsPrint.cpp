/*
 * Routes the tools' messages through a replaceable table of function pointers held in one
 * process-wide state. The Print, Fprint and Flush functions forward to the current table, which
 * SetPrintRoutines replaces directly and SelectOutputMode replaces with a table stored earlier by
 * SetModeRoutines. Until a program installs something, the tables discard their text, and null
 * entries are filled in before storing, so callers invoke the pointers without checking them.
 */
#include "tsprint.h"

namespace tstools {

namespace {

int DiscardText(const char*)
{
    return 0;
}

int DiscardFormat(const char*, std::va_list)
{
    return 0;
}

void DiscardFlush()
{
}

struct PrintState {
    PrintRoutines current = DiscardRoutines();
    PrintRoutines modes[3] = { DiscardRoutines(), DiscardRoutines(), DiscardRoutines() };
};

PrintState& State()
{
    // Built on the first call, so messages printed during another file's static initialisation
    // already find a complete table.
    static PrintState state;
    return state;
}

// A routine left null by the program discards.
PrintRoutines Completed(PrintRoutines routines)
{
    if (!routines.printMsg) routines.printMsg = DiscardText;
    if (!routines.printErr) routines.printErr = DiscardText;
    if (!routines.fprintMsg) routines.fprintMsg = DiscardFormat;
    if (!routines.fprintErr) routines.fprintErr = DiscardFormat;
    if (!routines.flushMsg) routines.flushMsg = DiscardFlush;
    return routines;
}

} // namespace

PrintRoutines DiscardRoutines()
{
    return { DiscardText, DiscardText, DiscardFormat, DiscardFormat, DiscardFlush };
}

void SetPrintRoutines(const PrintRoutines& routines)
{
    State().current = Completed(routines);
}

PrintRoutines CurrentPrintRoutines()
{
    return State().current;
}

void SetModeRoutines(OutputMode mode, const PrintRoutines& routines)
{
    State().modes[static_cast<int>(mode)] = Completed(routines);
}

void SelectOutputMode(OutputMode mode)
{
    // This is a copy: a later SetModeRoutines for the same mode has no effect on printing until
    // the mode is selected again.
    State().current = State().modes[static_cast<int>(mode)];
}

int PrintMsg(const char* text)
{
    return State().current.printMsg(text);
}

int PrintErr(const char* text)
{
    return State().current.printErr(text);
}

int FprintMsg(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = State().current.fprintMsg(format, args);
    va_end(args);
    return result;
}

int FprintErr(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = State().current.fprintErr(format, args);
    va_end(args);
    return result;
}

void FlushMsg()
{
    State().current.flushMsg();
}

} // namespace tstools
