// Texts of a program's resource text modules, by number.
#pragma once

#include "afxstr.h"
#include "windows.h"

// Text number id of the module, at most 1023 characters; empty when the module or the
// text is missing. A frame's LoadMenuText and LoadMsgText call it with their module.
CString LoadModuleString(HMODULE module, UINT id);
