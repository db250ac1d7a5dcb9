// Code passages (cells 6, 236 up to cells 6, 356): letters in their capital mode, a fixed
// symbol code, numbers, and kana runs between markers.
#include "BackTranslation.h"
#include "BrailleCells.h"
#include "EnglishPassages.h"

#include <algorithm>

namespace daisy {
namespace {

struct CodeCursor {
    std::string_view text;
    TextSink& out;
    bool kana;
    std::size_t pos = 0;
    int capitalMode = 0;
    TranslationState kanaState; // brackets of the passage's kana runs

    bool At(std::string_view cells) const { return CellsAt(text, pos, cells); }
};

struct CodeMarker {
    std::string_view cells;
    void (*apply)(CodeCursor&);
};

// Tried in order before any other reading of a cell while kana is off.
constexpr CodeMarker kCodeMarkers[] = {
    { "_0", [](CodeCursor& c) { c.kana = false; } },
    { "_8", [](CodeCursor& c) { c.kana = true; } },
    { "_", [](CodeCursor& c) { c.out.Put('\x7F'); } },
    { ",0", [](CodeCursor& c) { c.kana = true; } },
    { ",8", [](CodeCursor& c) { c.kana = false; } },
    { ",,", [](CodeCursor& c) { c.capitalMode = 2; } },
    { ",", [](CodeCursor& c) { c.capitalMode = 1; } },
    { ";", [](CodeCursor& c) { c.capitalMode = 0; } },
};

struct CodeSymbol {
    std::string_view cells;
    std::string_view written;
};

// Longer cells first; a cell without a row is written as it is.
constexpr CodeSymbol kCodeSymbols[] = {
    { "\"-", "_" },
    { "\"1", ":" },
    { "\"8", "?" },
    { "\"C", "~" },
    { "\"E", "`" },
    { "\"", "" },
    { "$", "\\" },
    { "%", "#" },
    { "(", "[" },
    { ")", "]" },
    { "<", "{" },
    { ">", "}" },
    { "[", "@" },
    { "]", "%" },
    { "0", ")" },
    { "1", "," },
    { "2", ";" },
    { "33", "=" },
    { "3", ":" },
    { "4", "." },
    { "55", ">" },
    { "5", "" },
    { "6", "!" },
    { "7", "\"" },
    { "8", "(" },
    { "99", "<" },
    { "9", "" },
    { "?", "$" },
    { "\\", "|" },
};

bool ApplyMarker(CodeCursor& c)
{
    for (const CodeMarker& marker : kCodeMarkers) {
        if (!c.At(marker.cells)) continue;
        c.pos += marker.cells.size();
        marker.apply(c);
        return true;
    }
    return false;
}

// The cells up to the next "_0" or ",8" (both end kana) are a kana run.
void KanaRun(CodeCursor& c)
{
    const std::size_t end = std::min({ c.text.find("_0", c.pos), c.text.find(",8", c.pos), c.text.size() });
    TranslateKanaInCode(c.text.substr(c.pos, end - c.pos), c.out, c.kanaState);
    c.pos = end;
    if (end < c.text.size()) {
        c.kana = false;
        c.pos += 2;
    }
}

// "#" and letters: J is 0, 4 a decimal point, other letters the character 16 below them. A
// "#" before anything but a letter is dropped.
void CodeNumber(CodeCursor& c)
{
    if (!IsUpperLetter(CellAt(c.text, ++c.pos))) return;
    for (; c.pos < c.text.size(); ++c.pos) {
        const char cell = c.text[c.pos];
        if (cell == 'J')
            c.out.Put('0');
        else if (cell == '4')
            c.out.Put('.');
        else if (IsUpperLetter(cell))
            c.out.Put(static_cast<char>(cell - 16));
        else
            break;
    }
}

void Symbol(CodeCursor& c)
{
    for (const CodeSymbol& symbol : kCodeSymbols) {
        if (!c.At(symbol.cells)) continue;
        c.out.PutText(symbol.written);
        c.pos += symbol.cells.size();
        return;
    }
    c.out.Put(c.text[c.pos++]);
}

void CodeCell(CodeCursor& c)
{
    const char cell = c.text[c.pos];
    if (IsUpperLetter(cell)) {
        WriteLetter(cell, c.capitalMode, c.out);
        ++c.pos;
        return;
    }
    if (cell == '#')
        CodeNumber(c);
    else
        Symbol(c);
    c.capitalMode = 0;
}

} // namespace

void TranslateCodePassage(std::string_view passage, TextSink& out, int& passageOpen)
{
    const UpperCopy upper(passage);
    CodeCursor c { upper.View(), out, passageOpen == 0, 0, 0, {} };
    while (c.pos < c.text.size()) {
        if (c.kana)
            KanaRun(c);
        else if (!ApplyMarker(c))
            CodeCell(c);
    }
    passageOpen = c.kana ? 0 : 1;
}

} // namespace daisy
