// Files kept beside the running program.
#pragma once

#include "afx.h"

// The program's folder, a backslash and the name ("%s\\%s"); the bare name when the
// program's path cannot be read. Each program calls it with its own fixed file name.
CString GetProgramFilePath(const CString& fileName);
