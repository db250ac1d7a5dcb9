/*
 * Checks the shape of EDEL text before touching the buffer, then turns each group of four letters
 * into one SetDot call.
 */
#include "EdelText.h"

#include "codepage.h"

namespace pgmtlink {

namespace {

constexpr std::size_t kGroupLength = 4;

int Coordinate(char16_t high, char16_t low)
{
    // "AB" gives 1 x 26 + 2 = 28, and "@A" gives 1.
    return (static_cast<int>(high) - 0x40) * 26 + (static_cast<int>(low) - 0x40);
}

} // namespace

int EdelParse(DotBuffer& dots, std::u16string_view text)
{
    if (text.empty() || (text.size() - 1) % kGroupLength != 0) return 0;
    if (text[0] < u'1' || text[0] > u'3') return 0;
    const int size = text[0] - u'1';
    int groups = 0;
    // A group counts even when SetDot turns its point down, so the result is groups read, not dots
    // set.
    for (std::size_t at = 1; at < text.size(); at += kGroupLength, ++groups)
        dots.SetDot(Coordinate(text[at], text[at + 1]), Coordinate(text[at + 2], text[at + 3]), size);
    return groups;
}

int EdelParse(DotBuffer& dots, std::string_view multibyte)
{
    return EdelParse(dots, MbToWide(multibyte, CP_ACP));
}

} // namespace pgmtlink
