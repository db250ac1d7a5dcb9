// The handle table behind CloseHandle, ReadFile and WriteFile.
//
// Objects registered here get a fresh HANDLE value (a small multiple of 4, never NULL or
// INVALID_HANDLE_VALUE, never reused). The table holds a shared_ptr, so an object stays
// alive while a lookup on another thread still uses it, even after CloseHandle.
// Handle families that keep their own table plug in with RegisterHandleCloser.
// All functions are thread-safe.
#pragma once

#include "windows.h"

#include <functional>
#include <memory>

enum class HandleKind {
    File, // an open file (a HandleStream)
    Device, // an open stream driver such as "COM1:" (a HandleStream)
    Find, // a FindFirstFileW search
    Event,
    Thread,
    Mutex,
    FileMapping, // a CreateFileMappingW object (winmapping.h)
    Snapshot, // a CreateToolhelp32Snapshot process list (tlhelp32.h)
    Other,
};

// What ReadFile, WriteFile and FlushFileBuffers use. Each call sets the last error
// (SetLastError) when it fails.
class HandleStream {
public:
    virtual ~HandleStream() = default;
    virtual bool Read(void* buffer, DWORD size, DWORD* done) = 0;
    virtual bool Write(const void* buffer, DWORD size, DWORD* done) = 0;
    virtual bool Flush() { return true; }
};

// A stream driver's device that answers DeviceIoControl (see winfile.h): the driver's
// stream object also derives from this.
class HandleDeviceControl {
public:
    virtual ~HandleDeviceControl() = default;
    virtual bool IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) = 0;
};

// Adds an object. onClose runs once, on the thread that calls CloseHandle, after the
// handle left the table (the object itself is freed when its last user lets go).
HANDLE RegisterHandle(HandleKind kind, std::shared_ptr<void> object, std::function<void()> onClose = {});

// Adds a stream object (kind File or Device) that ReadFile and WriteFile can reach.
HANDLE RegisterStreamHandle(
    HandleKind kind, std::shared_ptr<HandleStream> stream, std::function<void()> onClose = {});

// The object behind a handle when it is of that kind, else null.
std::shared_ptr<void> LookupHandle(HANDLE handle, HandleKind kind);
template <class T> std::shared_ptr<T> LookupHandleAs(HANDLE handle, HandleKind kind)
{
    return std::static_pointer_cast<T>(LookupHandle(handle, kind));
}

// The stream behind a File or Device handle, else null.
std::shared_ptr<HandleStream> LookupStream(HANDLE handle);

// The kind of a registered handle; false when the handle is not in the table.
bool GetHandleKind(HANDLE handle, HandleKind* kind);

// Removes a handle from the table and runs its onClose; false when it was not there.
bool UnregisterHandle(HANDLE handle);

// A closer for handles kept elsewhere: returns true when it knew and closed the handle.
// CloseHandle asks the table first, then each closer in the order they were added.
using HandleCloser = bool (*)(HANDLE);
void RegisterHandleCloser(HandleCloser closer);

// Closes any handle: FALSE with ERROR_INVALID_HANDLE when no one knows it.
BOOL CloseHandle(HANDLE handle);
