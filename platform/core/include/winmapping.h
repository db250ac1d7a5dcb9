// Read-only file mapping, in the device's call shapes, over mmap.
//
// A file is opened for mapping (CreateFileForMappingW), a mapping object is made of it
// (CreateFileMappingW) and views of the mapping are mapped and unmapped (MapViewOfFile,
// UnmapViewOfFile). Mapping objects and file handles are closed with CloseHandle; a view
// stays readable until it is unmapped, also after both handles are closed. Only reading
// is offered: PAGE_READONLY mappings and FILE_MAP_READ views.
#pragma once

#include "windows.h"

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u

#ifndef ERROR_FILE_INVALID
#define ERROR_FILE_INVALID 1006L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif
#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif

using SIZE_T = std::size_t;

// Opens a file whose contents will be mapped: the arguments and results of CreateFileW.
HANDLE CreateFileForMappingW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
    DWORD disposition, DWORD flags, HANDLE templateFile);
#define CreateFileForMapping CreateFileForMappingW

// A read-only mapping of an open file: protect must be PAGE_READONLY and the name NULL.
// The size 0 (both halves) maps the whole file; a size above the file's is refused.
// NULL on failure: ERROR_INVALID_HANDLE for a handle that is not an open file,
// ERROR_INVALID_PARAMETER for another protection or a name, ERROR_FILE_INVALID for an
// empty file, ERROR_ACCESS_DENIED for a size beyond the end.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD maximumSizeHigh,
    DWORD maximumSizeLow, LPCWSTR name);
#define CreateFileMapping CreateFileMappingW

// Maps bytes of the mapping from the offset (a multiple of 65,536) into memory for reading;
// bytes 0 maps up to the mapping's end. NULL on failure: ERROR_INVALID_HANDLE,
// ERROR_INVALID_PARAMETER (access other than FILE_MAP_READ, or a range beyond the
// mapping), ERROR_MAPPED_ALIGNMENT, ERROR_NOT_ENOUGH_MEMORY.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
    SIZE_T numberOfBytesToMap);

// Unmaps a view by the address MapViewOfFile gave; FALSE with ERROR_INVALID_ADDRESS for
// any other address, also a view already unmapped.
BOOL UnmapViewOfFile(LPCVOID baseAddress);
