/*
 * Loads a string resource of at most 1023 characters; a null module gives an empty string.
 */
#include "ModuleText.h"

CString LoadModuleString(HMODULE module, UINT id)
{
    if (!module) return CString();
    WCHAR buffer[1024] = {};
    LoadStringW(module, id, buffer, 1024);
    return CString(buffer);
}
