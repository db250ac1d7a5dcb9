// A stack of line texts shared by all open books: the line clip and the page clip. Its
// head, 32 spaces, is what an empty stack gives; the stack is never emptied while it lives.
#pragma once

#include "afxstr.h"

#include <vector>

class ClipStack {
public:
    ClipStack() = default;
    ClipStack(const ClipStack&) = delete;
    ClipStack& operator=(const ClipStack&) = delete;

    void Push(const CString& text);
    // The top entry, removed; the head's 32 spaces when the stack is empty.
    CString Pop();

private:
    std::vector<CString> m_entries;
};
