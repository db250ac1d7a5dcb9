/*
 * Gives every caller the same lock, constructed on first use.
 */
#include "Geodex2Lock.h"

CCriticalSection& Geodex2Lock()
{
    static CCriticalSection lock;
    return lock;
}
