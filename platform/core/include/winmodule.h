// Loadable modules: shared libraries by file name, text modules as data.
//
// A name ending in ".dll" (any case) is a shared library: "Foo.dll" is the file
// "libFoo.so" in the program folder (then in "\windows"); "\path\Foo.dll" is "libFoo.so" in
// that folder. The file name is tried with the case given, then without regard to case.
// A name ending in ".lng" is a text module: a UTF-8 file of numbered strings, one per
// line "id<TAB>text", where the text may hold the escapes \t, \n and \\; lines of any
// other shape are skipped. A bare name is looked up in the program folder, then in
// "\windows". Text modules are read as data, never run.
// Module handles are ids in a table; a stale or made-up handle is refused, never used.
#pragma once

#include "windows.h"

#include <map>
#include <string>
#include <string_view>

#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126L
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127L
#endif
#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u

// void (*)() converts to any function pointer type without a cast warning.
using FARPROC = void (*)();

// Loads a module (see above); the same file loaded again gives the same handle and
// counts one more reference. NULL with ERROR_MOD_NOT_FOUND when there is no such file,
// ERROR_BAD_EXE_FORMAT when a library does not load.
HMODULE LoadLibraryW(LPCWSTR name);
#define LoadLibrary LoadLibraryW
// LOAD_LIBRARY_AS_DATAFILE is accepted; text modules are always data.
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
#define LoadLibraryEx LoadLibraryExW
// Drops one reference; the module is unloaded at the last.
BOOL FreeLibrary(HMODULE module);
// An entry point of a shared library by name; NULL with ERROR_PROC_NOT_FOUND when missing.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);

// Copies string id of a text module (or of the program, module NULL) into buffer, cut to
// cch - 1 characters and terminated; returns the characters copied, 0 when the module or
// the string is missing. With cch 0, *(LPCWSTR*)buffer receives a read-only pointer to the
// whole string (valid until the module is freed) and its length is returned.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int cch);
#define LoadString LoadStringW

// NULL gives the running program's handle; a name gives a loaded module's handle.
HMODULE GetModuleHandleW(LPCWSTR name);
#define GetModuleHandle GetModuleHandleW

// The device path of the program (module NULL) or of a loaded module. Returns the length
// copied; when the buffer is too small the path is cut, terminated, size is returned and
// the last error is ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
#define GetModuleFileName GetModuleFileNameW

// ---- C++ helpers ----

// String id of a text module (or of the program), empty when missing.
std::u16string LoadModuleText(HINSTANCE module, UINT id);

// Sets the running program's device path, "\flashdisk\program\<Program>.exe"; the shell
// calls it when it starts a program. Until then it is that path for the host program's name.
void SetModuleFileName(std::u16string_view devicePath);
// The folder of the running program, "\flashdisk\program", without a trailing backslash.
std::u16string GetProgramFolder();

// The program's own string table, read by LoadStringW with module NULL.
void SetProgramStrings(std::map<UINT, std::u16string> strings);
