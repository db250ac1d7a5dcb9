// The signs pass of English braille (grade 1, and the second pass of grade 2): letters by
// their capital mode, punctuation, numbers after the number sign.
#include "BrailleCells.h"
#include "EnglishPassages.h"

#include <array>

namespace daisy {
namespace {

struct SignCursor {
    std::string_view text;
    std::size_t pos;
    SignState& signs;
    TextSink& out;

    char Next(std::size_t ahead = 1) const { return CellAt(text, pos + ahead); }
    std::size_t Write(char c, std::size_t cells = 1)
    {
        out.Put(c);
        return cells;
    }
};

using SignHandler = std::size_t (*)(SignCursor&);

// The digits after the number sign: letters A-J, a decimal point before a digit, a thousands
// separator before three digits, a dash or slash between numbers.
std::size_t SignNumber(SignCursor& c)
{
    std::size_t at = c.pos + 1;
    if (!IsDigitLetter(CellAt(c.text, at))) {
        c.out.Put('#');
        return 1 + CopyCells(c.text, at, IsDecimalDigit, c.out);
    }
    for (;; ++at) {
        const char cell = CellAt(c.text, at);
        const bool digitNext = IsDigitLetter(CellAt(c.text, at + 1));
        if (IsDigitLetter(cell))
            c.out.Put(DigitOfLetter(cell));
        else if ((cell == '4' || cell == '.') && digitNext)
            c.out.Put('.');
        else if (cell == '1' && digitNext && IsDigitLetter(CellAt(c.text, at + 2))
            && IsDigitLetter(CellAt(c.text, at + 3)))
            c.out.Put(',');
        else if ((cell == '-' || cell == '/') && digitNext)
            c.out.Put(cell);
        else
            break;
    }
    return at - c.pos;
}

// Cell 236 reads as a question mark before a blank, a line feed or a closing quote, and at
// the end of a passage, where the closing cell 356 stood.
std::size_t QuestionOrQuote(SignCursor& c)
{
    const char next = c.Next();
    return c.Write(next == '\n' || next == ' ' || next == '0' || next == '\0' ? '?' : '"');
}

std::size_t CapitalSign(SignCursor& c)
{
    if (c.Next() == ',') {
        c.signs.capitalMode = 2;
        return 2;
    }
    if (c.Next() == '8') {
        c.signs.capitalMode = 0;
        return c.Write('\'', 2);
    }
    c.signs.capitalMode = 1;
    return 1;
}

std::size_t DotFive(SignCursor& c)
{
    if (c.Next() == '1') return c.Write(':', 2);
    if (c.Next() == '-') return c.Write('[', 2);
    return c.Write('"');
}

std::size_t SignParenthesis(SignCursor& c)
{
    c.signs.parenOpen = !c.signs.parenOpen;
    return c.Write(c.signs.parenOpen ? '(' : ')');
}

constexpr std::array<SignHandler, 256> kSignHandlers = [] {
    std::array<SignHandler, 256> handlers {};
    handlers.fill([](SignCursor& c) { return c.Write(' '); });
    handlers[' '] = [](SignCursor& c) {
        c.signs.capitalMode = 0;
        return c.Write(' ');
    };
    for (unsigned char kept : { '\n', '\'', '-', '/' })
        handlers[kept] = [](SignCursor& c) { return c.Write(c.text[c.pos]); };
    handlers['"'] = DotFive;
    handlers['3'] = [](SignCursor& c) { return c.Write(':'); };
    handlers[','] = CapitalSign;
    // Before an apostrophe cell 356 is dropped and the apostrophe read next.
    handlers['0'] = [](SignCursor& c) { return c.Next() == '\'' ? std::size_t { 1 } : c.Write('"'); };
    handlers['@'] = [](SignCursor&) { return std::size_t { 1 }; };
    handlers['1'] = [](SignCursor& c) { return c.Write(','); };
    handlers['2'] = [](SignCursor& c) { return c.Write(';'); };
    handlers['4'] = [](SignCursor& c) { return c.Write(c.Next() == '#' ? '$' : '.'); };
    handlers['6'] = [](SignCursor& c) { return c.Write('!'); };
    handlers['7'] = SignParenthesis;
    handlers['8'] = QuestionOrQuote;
    handlers['#'] = SignNumber;
    return handlers;
}();

} // namespace

std::size_t TranslateEnglishSign(std::string_view text, std::size_t pos, SignState& signs, TextSink& out)
{
    if (pos >= text.size()) return 1;
    SignCursor cursor { text, pos, signs, out };
    return kSignHandlers[static_cast<unsigned char>(text[pos])](cursor);
}

void TranslateEnglishGrade1(std::string_view run, TextSink& out)
{
    SignState signs;
    for (std::size_t pos = 0; pos < run.size();) {
        if (IsUpperLetter(run[pos]))
            WriteLetter(run[pos++], signs.capitalMode, out);
        else
            pos += TranslateEnglishSign(run, pos, signs, out);
    }
}

} // namespace daisy
