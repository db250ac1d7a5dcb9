// Files kept beside the running program.
#pragma once

#include "afx.h"

// The program's folder, a backslash and the name ("%s\\%s"); the bare name when the
// program's path cannot be read. Each program calls it with its own fixed file name.
CString GetProgramFilePath(const CString& fileName);

// The running program's folder (its path cut at the last backslash); "\flashdisk\program",
// where the device keeps the programs, when the program's path cannot be read.
CString GetRunningProgramFolder();
