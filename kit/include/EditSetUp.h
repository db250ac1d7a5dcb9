// The set-up of a frame's edit for an entry field or a read-only text view, the same calls in
// the same order in every program that shows one.
#pragma once

#include "afxstr.h"
#include "windows.h"

class CTivEdit;

struct EditLayout {
    int mask = 0;
    BOOL asciiOnly = FALSE;
    BOOL multiLine = FALSE;
    int control = 4;
    int viewMode = 1; // below 0: not set (a check box or radio button)
};

// Empty, SetMask, SetAsciiOnly, SetMultiLine, SetViewMode, SetControl, SetLanguMode(0),
// SetReadOnlyMode(0), SetLabel and SetText(text, 0) on the edit.
void SetUpEdit(CTivEdit& edit, const CString& label, const CString& text, const EditLayout& layout);

// The edit as a read-only multi-line text view (control 7) of the label and the text. Returns
// what the frames announce for it: the label, a blank and the text, each CR LF as a blank.
CString SetUpTextView(CTivEdit& edit, const CString& label, const CString& text);
