// The process list (tool-help snapshots) of the stand-in device.
//
// The program runs as process 1, named after its module file. The platform's own stand-ins
// for other device programs (the task program "tivtask.exe" of the stand-in shell) are
// processes of their own in this list and own the windows they make.
#pragma once

#include <string_view>

#include "windows.h"

#define TH32CS_SNAPPROCESS 0x00000002u

struct PROCESSENTRY32W {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    DWORD th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
    DWORD th32MemoryBase;
    DWORD th32AccessKey;
};
using PROCESSENTRY32 = PROCESSENTRY32W;
using LPPROCESSENTRY32W = PROCESSENTRY32W*;
static_assert(sizeof(PROCESSENTRY32W) == 564);

// A snapshot of the processes (flags must hold TH32CS_SNAPPROCESS; the process id is
// ignored), or INVALID_HANDLE_VALUE.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// The first or next process of the snapshot; FALSE at the end (ERROR_NO_MORE_FILES), for a bad
// handle, or when dwSize is below the record's size.
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);
#define Process32First Process32FirstW
#define Process32Next Process32NextW
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);

namespace tiv {

// Enters a stand-in process by its executable name; its id (never the program's 1).
DWORD StartStandInProcess(std::u16string_view exeName);
// Takes it out of the list; its windows keep the id.
void EndStandInProcess(DWORD processId);
// Makes the window one of the process's windows; false for no window.
bool SetWindowProcess(HWND hwnd, DWORD processId);

} // namespace tiv
