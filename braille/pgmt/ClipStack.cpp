#include "ClipStack.h"

// The stack keeps no entries yet: every pop gives what an empty stack gives.
ClipStack::ClipStack() = default;

ClipStack::~ClipStack() = default;

void ClipStack::Push(const CString&)
{
}

CString ClipStack::Pop()
{
    return CString(u' ', 32);
}
