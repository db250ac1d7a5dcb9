// Diagnostic lines with a local time stamp, appended to a text file. The file is
// opened for each line and closed right after it, so a line is on disk even when
// the host ends abruptly.
#pragma once

#include <cstdio>

#include "afx.h"

class CLogFile {
public:
    CLogFile() = default;
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // 0 when the file is open in append mode, -1 otherwise.
    int Open(const CString& path);
    // The text and a line feed; the C library's result, -1 when not open.
    int Write(const char* text);
    void Close();
    // One time-stamped line in the system's multibyte code page, at most 255 bytes;
    // 0 and nothing written while disabled, -1 when the file cannot be opened.
    int WriteLine(const CString& path, const CString& message);

    int m_enabled = 0;

private:
    FILE* m_file = nullptr;
};
