#include "tivctrl.h"

namespace tiv {

namespace {

// Six-dot computer braille: the character of each cell, indexed by the cell's dots
// as bits (dot 1 bit 0 .. dot 6 bit 5).
constexpr char16_t kCellChars[65] = u" A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";

// Key bit of each dot, dot 1 first.
constexpr UINT kDotKeys[6]
    = { brlkey::Dot1, brlkey::Dot2, brlkey::Dot3, brlkey::Dot4, brlkey::Dot5, brlkey::Dot6 };

int KeyToCell(UINT key)
{
    int cell = 0;
    for (int dot = 0; dot < 6; ++dot)
        if (key & kDotKeys[dot]) cell |= 1 << dot;
    return cell;
}

UINT CellToKey(int cell)
{
    UINT key = 0;
    for (int dot = 0; dot < 6; ++dot)
        if (cell & (1 << dot)) key |= kDotKeys[dot];
    return key;
}

char16_t Upper(char16_t ch)
{
    return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - 0x20) : ch;
}

} // namespace

char16_t BrailleKeyToAscii(UINT key)
{
    if (key == 0 || (key & ~brlkey::Dots) != 0) return 0;
    char16_t ch = kCellChars[KeyToCell(key)];
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + 0x20) : ch;
}

UINT AsciiToBrailleKey(char16_t ch)
{
    if (ch >= u'`' && ch <= u'~' && !(ch >= u'a' && ch <= u'z')) ch = static_cast<char16_t>(ch - 0x20);
    ch = Upper(ch);
    if (ch == u' ') return 0;
    for (int cell = 1; cell < 64; ++cell)
        if (kCellChars[cell] == ch) return CellToKey(cell);
    return 0;
}

} // namespace tiv
