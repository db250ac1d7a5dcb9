// A stack of line texts shared by all open books: the line clip and the page clip.
#pragma once

#include "afxstr.h"

class ClipStack {
public:
    ClipStack();
    ~ClipStack();
    ClipStack(const ClipStack&) = delete;
    ClipStack& operator=(const ClipStack&) = delete;

    void Push(const CString& text);
    // The top entry, removed; 32 spaces when the stack is empty.
    CString Pop();
};
