// The 512-byte header line of a NAB (and BSE) file: the remembered position behind an "M"
// at 450, the page count at 504, the width at 508 and the lines per page at 510.
#pragma once

#include "HeaderRecord.h"

class NabHeader {
public:
    static constexpr int kSize = 512;

    NabHeader();

    int SetText(const CString& text) { return m_record.SetText(text); }
    // The record, with 494 to 503 blank whatever it held.
    CString GetText() const;
    int GetPages() const { return m_record.Number(504, 4); }
    int GetWidth() const { return m_record.Number(508, 2); }
    int GetLines() const { return m_record.Number(510, 2); }
    // The remembered page and line; 1 when the record has no "M".
    int GetMarkPage() const;
    int GetMarkLine() const;
    // Each returns the number read back (a longer number keeps its leading digits).
    int SetPages(int pages) { return m_record.PutNumber(504, 4, pages); }
    int SetWidth(int width) { return m_record.PutNumber(508, 2, width); }
    int SetLines(int lines) { return m_record.PutNumber(510, 2, lines); }
    // Below 1 blanks the "M" and the page, and returns -1.
    int SetMarkPage(int page);
    // Below 0 blanks the "M" and the line, and returns -1.
    int SetMarkLine(int line);

private:
    static constexpr int kMarkOffset = 450;
    bool HasMark() const { return m_record.At(kMarkOffset) == 'M'; }

    pgmt::HeaderRecord m_record;
};
