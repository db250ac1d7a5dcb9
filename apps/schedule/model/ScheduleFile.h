// Escapes of the texts in the schedule file's columns.
#pragma once

#include <afx.h>

// Doubles every backslash, then writes every comma as "\comma".
CString EscapeScheduleText(const CString& text);
// The inverse: backslash pairs, then "\comma", then single backslashes.
CString UnescapeScheduleText(const CString& text);
