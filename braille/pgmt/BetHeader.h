// The header record of BES (1,024 bytes, "%BET400%2013/12/25") and BET (512 bytes,
// "%BET200%") files: the width + 1 at 22, the lines per page at 24 and the page count - 1 at
// 30. Only those fields are read; the signature is written, never checked.
#pragma once

#include "HeaderRecord.h"

#include <string_view>

class BetHeader {
public:
    enum class Kind { Bes, Bet };

    explicit BetHeader(Kind kind);

    int Size() const { return m_record.Size(); }
    int SetText(const CString& text) { return m_record.SetText(text); }
    // The record with the signature over its start (and "T" at 515 in BES).
    CString GetText() const;
    int GetWidth() const { return m_record.Number(22, 2) - 1; }
    int GetLines() const { return m_record.Number(24, 2); }
    // The non-blank characters of 30 to 34 as one number, plus 1; 0 when they are no number.
    int GetPages() const;
    // Each returns the value read back.
    int SetWidth(int width);
    int SetLines(int lines) { return m_record.PutNumber(24, 2, lines); }
    // From 10,000 pages five digits at 30; below, a blank at 30 and the digits from 31.
    int SetPages(int pages);

private:
    pgmt::HeaderRecord m_record;
    std::string_view m_signature;
};
