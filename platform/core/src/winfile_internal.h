// What the file mapping calls need of the file handles.
#pragma once

#include "windows.h"

// The host descriptor behind an open file handle, -1 for any other handle. It stays the
// handle's: valid until the handle is closed.
int HostFileDescriptor(HANDLE file);
