// The file name a server offers for a download, made safe to join to a folder.
#pragma once

#include "afx.h"

// Keeps only the last component after any "/", "\" or ":", without control characters and
// without leading dots or blanks; empty when nothing usable is left.
CString MakePlainFileName(const CString& offered);
