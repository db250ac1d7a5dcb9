// The 127-byte header of a BMT file: lines per page at 82 and cells per line at 83, each a
// signed byte.
#pragma once

#include "HeaderRecord.h"

class BmtHeader {
public:
    static constexpr int kSize = 127;

    BmtHeader()
        : m_record(kSize + 1)
    {
    }

    // Takes the 127 header bytes; 128 (the record with its last byte blank).
    int SetText(const CString& text);
    int GetWidth() const { return static_cast<signed char>(m_record.At(83)); }
    int GetLines() const { return static_cast<signed char>(m_record.At(82)); }

private:
    pgmt::HeaderRecord m_record;
};
