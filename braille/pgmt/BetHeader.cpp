/*
 * Keeps the header as one record whose fields are read and written in place. Setters return what
 * the getters then read back, and the signature goes only into the copy that GetText hands out.
 */
#include "BetHeader.h"

namespace {

constexpr int kPageField = 30;
constexpr int kPageFieldLength = 5;

} // namespace

BetHeader::BetHeader(Kind kind)
    : m_record(kind == Kind::Bes ? 1024 : 512)
    , m_signature(kind == Kind::Bes ? "%BET400%2013/12/25" : "%BET200%")
{
    if (kind == Kind::Bes) m_record.Put(512, "\xFF\xFF\xFF");
}

CString BetHeader::GetText() const
{
    pgmt::HeaderRecord copy = m_record;
    if (copy.Size() > 515) copy.Put(515, "T");
    copy.Put(0, m_signature);
    return copy.Text();
}

int BetHeader::GetPages() const
{
    std::string digits;
    for (char c : m_record.Field(kPageField, kPageFieldLength))
        if (c != ' ') digits += c;
    return pgmt::ParseHeaderNumber(digits) + 1;
}

int BetHeader::SetWidth(int width)
{
    m_record.PutNumber(22, 2, width + 1);
    return GetWidth();
}

int BetHeader::SetPages(int pages)
{
    if (pages >= 10000) {
        m_record.PutNumber(kPageField, kPageFieldLength, pages - 1);
    } else {
        // Clears older digits first: "49" written at 31 over "11999" would read back as 14999 + 1.
        m_record.Blank(kPageField, kPageFieldLength);
        m_record.Put(kPageField + 1, pgmt::FormatHeaderNumber(pages - 1, 1));
    }
    return GetPages();
}
