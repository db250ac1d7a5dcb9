/*
 * Keeps the remembered page and line behind one shared "M", so the setter called last decides
 * whether both getters read their digits or return 1.
 */
#include "NabHeader.h"

NabHeader::NabHeader()
    : m_record(kSize)
{
}

CString NabHeader::GetText() const
{
    pgmt::HeaderRecord copy = m_record;
    // Blanked in a copy, so the record keeps its bytes.
    copy.Blank(494, 10);
    return copy.Text();
}

int NabHeader::GetMarkPage() const
{
    return HasMark() ? m_record.Number(kMarkOffset + 1, 4) : 1;
}

int NabHeader::GetMarkLine() const
{
    // Blank digits behind an "M" read as 0.
    return HasMark() ? m_record.Number(kMarkOffset + 5, 2) : 1;
}

int NabHeader::SetMarkPage(int page)
{
    if (page < 1) {
        m_record.Blank(kMarkOffset, 5);
        return -1;
    }
    m_record.Put(kMarkOffset, "M");
    return m_record.PutNumber(kMarkOffset + 1, 4, page);
}

int NabHeader::SetMarkLine(int line)
{
    if (line < 0) {
        m_record.Blank(kMarkOffset, 1);
        m_record.Blank(kMarkOffset + 5, 2);
        return -1;
    }
    m_record.Put(kMarkOffset, "M");
    return m_record.PutNumber(kMarkOffset + 5, 2, line);
}
