/*
 * Loads at most the first 127 characters into the record.
 */
#include "BmtHeader.h"

int BmtHeader::SetText(const CString& text)
{
    return m_record.SetText(text.Left(kSize));
}
