// The batch driver: a folder of braille book volumes (the .BES files of the folder, or its
// .BET files, whichever kind comes first) becomes DAISY books, one for every 20 volumes.
// Each group runs on a worker thread while the caller's thread waits for it and reports a
// percentage of the volumes done across the whole folder.
#pragma once

#include "afxmt.h"
#include "afxstr.h"

#include <functional>
#include <string>
#include <string_view>

namespace daisy {

inline constexpr int kConvertDone = 0;
inline constexpr int kConvertNoBooks = -1; // no BES or BET file, or the folder cannot be listed
inline constexpr int kConvertNoInputFolder = -2;
inline constexpr int kConvertNoOutputFolder = -3;
inline constexpr int kConvertGroupFailed = -4; // a group failed; the others still ran

// Converts the input folder's books into "<output>\<name>" (more than 20 volumes:
// "<output>\<name>_0001", "<output>\<name>_0002", ...), where name is the input folder's
// own name; templateFolder holds the template files. Trailing backslashes of the folders are
// ignored. onPercent is called on this thread: 0 first, rising, 99 while the last group
// completes its book, 100 once at the end. progressLock guards the count of files done,
// which the worker writes; its owner keeps it for the program's life.
int ConvertFolder(const CString& inputFolder, const CString& outputFolder, const CString& templateFolder,
    const std::function<void(int)>& onPercent, CCriticalSection& progressLock);

// The XML lines' conversion: Shift-JIS (the ANSI code page) to UTF-8.
std::string AnsiToUtf8(std::string_view text);

// Tests pace the worker: the function runs on the worker each time it has counted a file
// done (with the count); empty to stop.
void SetConversionPacer(std::function<void(int filesDone)> pacer);

} // namespace daisy
