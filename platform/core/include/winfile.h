// Files and device paths.
//
// A device path starts with a backslash ("\flashdisk\program\Foo.ini") or is a
// forward-slash path whose first folder is one of the device's storage folders
// ("/NAND/x"). It maps into the device root (environment variable TIV_DEVICE_ROOT, else
// the build's default): "\flashdisk\..." -> "<root>/flashdisk/...", likewise "NAND", "SD",
// "windows" and "temp" (the first folder's case does not matter). Any other path (relative,
// or a host path starting with "/") is used as it is. ".." may not climb above the root.
// The device's file system ignores case: opening a device path that misses looks each
// component up again without regard to case. Host file names are UTF-8.
#pragma once

#include "windows.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#ifndef ERROR_TOO_MANY_OPEN_FILES
#define ERROR_TOO_MANY_OPEN_FILES 4L
#endif
#ifndef ERROR_NO_MORE_FILES
#define ERROR_NO_MORE_FILES 18L
#endif
#ifndef ERROR_WRITE_FAULT
#define ERROR_WRITE_FAULT 29L
#endif
#ifndef ERROR_READ_FAULT
#define ERROR_READ_FAULT 30L
#endif
#ifndef ERROR_SHARING_VIOLATION
#define ERROR_SHARING_VIOLATION 32L
#endif
#ifndef ERROR_FILE_EXISTS
#define ERROR_FILE_EXISTS 80L
#endif
#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_DIR_NOT_EMPTY
#define ERROR_DIR_NOT_EMPTY 145L
#endif
#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_ALL 0x10000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_DEVICE 0x00000040u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct OVERLAPPED; // accepted for the call shape; I/O is always synchronous
using LPOVERLAPPED = OVERLAPPED*;
using PLONG = LONG*;

// The device's find record (no short names on the device).
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using WIN32_FIND_DATA = WIN32_FIND_DATAW;

// ---- Win32 file calls. Failures set GetLastError. ----

// Opens a file, or a stream driver ("COM1:", see RegisterStreamDriver). Security and flags
// are accepted and ignored. Directories cannot be opened (ERROR_ACCESS_DENIED).
// CREATE_ALWAYS and OPEN_ALWAYS set ERROR_ALREADY_EXISTS when the file was there, else 0.
// Sharing works as on the device, between all handles of all processes: an open fails
// with ERROR_SHARING_VIOLATION (and truncates nothing) when it asks for reading or writing
// that an open handle of the file does not share, or when it does not share the reading or
// writing that an open handle has. A handle opened with neither access takes no part.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
    DWORD flags, HANDLE templateFile);
#define CreateFile CreateFileW

// Reads up to size bytes; *read = 0 at end of file (still TRUE).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
// The new position's low 32 bits (high 32 bits into *distanceHigh when given);
// INVALID_SET_FILE_POINTER on failure (last error 0 when that is a real position).
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
// Low 32 bits of the size (high into *sizeHigh); INVALID_FILE_SIZE on failure.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// Closes a file, find, stream-driver, event or thread handle (see handles.h).
BOOL CloseHandle(HANDLE handle);

BOOL DeleteFileW(LPCWSTR path);
#define DeleteFile DeleteFileW
// Fails with ERROR_ALREADY_EXISTS when the target exists; moves across file systems.
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
#define MoveFile MoveFileW
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
// With MOVEFILE_REPLACE_EXISTING a file at the target is replaced in one step (readers see
// the old file or the new one, never neither); a folder there is not (ERROR_ACCESS_DENIED).
// Without it, as MoveFileW.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
#define MoveFileEx MoveFileExW
// failIfExists: ERROR_FILE_EXISTS when the target exists.
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
#define CopyFile CopyFileW
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
#define CreateDirectory CreateDirectoryW
BOOL RemoveDirectoryW(LPCWSTR path);
#define RemoveDirectory RemoveDirectoryW
// FILE_ATTRIBUTE_DIRECTORY, or FILE_ATTRIBUTE_NORMAL / FILE_ATTRIBUTE_READONLY for a file,
// FILE_ATTRIBUTE_DEVICE for what is neither (a pipe or a device, whose reads may wait);
// INVALID_FILE_ATTRIBUTES when it does not exist. Find records carry the same attributes.
DWORD GetFileAttributesW(LPCWSTR path);
#define GetFileAttributes GetFileAttributesW
// Only FILE_ATTRIBUTE_READONLY has an effect.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
#define SetFileAttributes SetFileAttributesW

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;
// The bytes free to the caller, in all and free on the storage that holds the folder; any
// pointer may be null. FALSE with the last error set when the folder is not there.
BOOL GetDiskFreeSpaceExW(
    LPCWSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER totalBytes, PULARGE_INTEGER totalFreeBytes);
#define GetDiskFreeSpaceEx GetDiskFreeSpaceExW
// The allocation unit (sectors per cluster × bytes per sector) of the storage that holds the
// folder, and its free and total units, each capped at 0xFFFFFFFF; any pointer may be null.
// FALSE with the last error set when the folder is not there.
BOOL GetDiskFreeSpaceW(LPCWSTR folder, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
    LPDWORD freeClusters, LPDWORD totalClusters);
#define GetDiskFreeSpace GetDiskFreeSpaceW

// Searches a folder with a pattern ("\flashdisk\maps\*.dat"; "*" and "?" match without
// regard to case, "*.*" matches every name). Entries come sorted by name, without "."
// and "..". No match: INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND
// when the folder is missing). FindNextFileW ends with ERROR_NO_MORE_FILES.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
#define FindFirstFile FindFirstFileW
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
#define FindNextFile FindNextFileW
BOOL FindClose(HANDLE find);

// "\temp\" (6 characters). Returns the length without the terminator, or the size needed
// with the terminator when the buffer is too small.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
#define GetTempPath GetTempPathW

// ---- Stream drivers ----

// Opens a device name such as "COM6:" for CreateFileW: returns a handle made with
// RegisterStreamHandle(HandleKind::Device, ...), or INVALID_HANDLE_VALUE with the last
// error set. The name is passed as the caller gave it.
using StreamDriverOpen = std::function<HANDLE(std::u16string_view name, DWORD access, DWORD disposition)>;
// Registers the driver for a three-letter prefix ("COM", "AMI", "HKP"; any case), replacing
// an earlier one. A device name without a driver gives ERROR_FILE_NOT_FOUND.
void RegisterStreamDriver(std::u16string_view prefix, StreamDriverOpen open);

// Passes a control code to a stream driver's device (HandleDeviceControl in handles.h);
// FALSE with ERROR_INVALID_HANDLE for any other handle.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
    LPDWORD returned, LPOVERLAPPED overlapped);

// ---- Device paths (C++ helpers) ----

// The device root folder on the host, without a trailing slash.
std::string GetDeviceRoot();
// Copies the suite's installed device files (text modules, data) from a seed folder into
// the device root, replacing older copies; user files are left alone. The folder is
// TIV_DEVICE_SEED, else the build's. False when a file could not be copied.
bool InstallDeviceSeed();
// True for a device path (see the top of this file).
bool IsDevicePath(std::u16string_view path);
// The host path of a device path, mapped by name only (no case matching); "" when it would
// climb above the device root. Other paths come back unchanged (as UTF-8).
std::string DevicePathToHost(std::u16string_view devicePath);
std::string DevicePathToHost(std::string_view cp932DevicePath);
// As DevicePathToHost, then each component that does not exist is matched against its
// folder without regard to case; components that match nothing keep the given name. The
// device's storage folders are created in the device root on first use.
std::string ResolveDevicePath(std::u16string_view path);
// True when the device path names a symbolic link of the host: the link itself is looked at,
// never followed. The device makes no links, but a folder it writes into may hold one.
bool IsDeviceSymbolicLink(std::u16string_view devicePath);
// The device path of a host path inside the device root ("\flashdisk\x"); other host
// paths come back unchanged.
std::u16string HostPathToDevice(std::string_view hostPath);

// fopen on a device path (or any other path, used as it is); a "t" in the mode is ignored.
// NULL with errno set on failure (EACCES for a path above the device root).
FILE* DeviceFopen(const char* cp932DevicePath, const char* mode);
FILE* DeviceWfopen(const WCHAR* devicePath, const WCHAR* mode);
FILE* DeviceFopen(std::u16string_view devicePath, const char* mode);

// Whole-file calls on device paths for the suite's own files (settings, logs, dumps,
// saved books): above the platform, files are reached only through device paths.
// Reads a whole device file; false when it cannot be read.
bool ReadDeviceFile(std::u16string_view devicePath, std::string& bytes);
// Replaces a device file in one step: the bytes go to a new file beside it, flushed to the
// disk, which is then renamed over the old one. On failure the old file is left as it was.
// Work files that are made again when lost pass flush = false: readers still never see a cut
// file, but a power cut may lose the new one.
bool ReplaceDeviceFile(std::u16string_view devicePath, std::string_view bytes, bool flush = true);
// A new file beside a target for a save that will replace it: "<target>~<n>" with the lowest
// n whose name is free or holds what an interrupted save left (a work file no save holds);
// leftovers of the target after it are removed. The file is empty and open for writing;
// workPath receives its device path. The handle holds the name: rename the file over the
// target (or delete it) before closing the handle, since a work file nobody holds counts as
// left over. INVALID_HANDLE_VALUE with the last error set when none can be made.
HANDLE CreateWorkFile(std::u16string_view target, std::u16string& workPath);
// Appends bytes to a device file, creating it when missing.
bool AppendDeviceFile(std::u16string_view devicePath, std::string_view bytes);

// ---- Host file helpers for the platform's own settings files ----

// Reads a whole host file; false when it cannot be read (errno tells why).
bool ReadHostFile(const std::string& hostPath, std::string& contents);
// Replaces a host file atomically: the data goes to a work file beside it (as CreateWorkFile
// names them), which is then renamed over the old one. sync also flushes it to the disk first.
bool WriteHostFileAtomically(const std::string& hostPath, std::string_view contents, bool sync = true);

// An exclusive advisory lock (flock) on a lock file, held while the object lives. Works
// between processes and between threads of one process.
class HostFileLock {
public:
    explicit HostFileLock(const std::string& lockPath);
    ~HostFileLock();
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;
    bool Locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
