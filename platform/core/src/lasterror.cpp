// Last error of the calling thread.
#include "windows.h"

namespace {
thread_local DWORD t_lastError = 0;
} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}
