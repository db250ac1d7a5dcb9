// The shell's read-all messages (3074, 3824), handled by every main frame on its output edit.
#pragma once

#include "afxstr.h"
#include "windows.h"

class CTivEdit;

// 3074: wParam 1 ends reading all, any other value starts it. Returns 0.
LRESULT HandleReadAll(CTivEdit& output, WPARAM wParam);
// 3824: puts the edit's cursor where reading stopped. Returns 0.
LRESULT HandleReadStop(CTivEdit& output, WPARAM wParam, LPARAM lParam);
