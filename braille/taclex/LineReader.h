// The reading state of one display line, shared by the builders' rules: the offset read, the
// cells written, the last break point and the builders' own flags.
#pragma once

#include "LineLayout.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace taclex {

inline bool IsDigitLetter(char16_t ch)
{
    return ch >= u'A' && ch <= u'J';
}

struct LineReader {
    LineReader(std::u16string_view entry, int lineWidth, int start, char16_t end, LineContext& lineContext)
        : text(entry)
        , length(static_cast<int>(entry.size()))
        , width(std::max(lineWidth, kMinLayoutWidth))
        , lineStart(start)
        , endValue(end)
        , context(lineContext)
        , pos(start)
    {
    }

    // A position at or past the end reads as the builder's end value.
    char16_t At(int i) const { return i >= 0 && i < length ? text[i] : endValue; }
    char16_t C1() const { return At(pos + 1); }
    char16_t C2() const { return At(pos + 2); }
    char16_t C3() const { return At(pos + 3); }
    // The current character (which a rule may have made count as another) and those after it.
    bool Reads(std::u16string_view s) const
    {
        if (s.empty() || c != s[0]) return false;
        for (std::size_t i = 1; i < s.size(); ++i)
            if (At(pos + static_cast<int>(i)) != s[i]) return false;
        return true;
    }
    bool AtLineStart() const { return n == 0; }
    // A rule that would end the line at its code acts as at line start while nothing of the
    // line has been read, so that every line consumes something.
    bool MayEndAtCode() const { return n > 0 && pos > lineStart; }

    void Skip(int k) { pos += k; }
    void Output(char16_t x)
    {
        line += x;
        if (x == u' ') {
            breakCells = n;
            breakPos = pos;
            spanAtBreak = span;
        }
        ++n;
        ++pos;
    }
    void Indent(int k)
    {
        line.append(static_cast<std::size_t>(k), u' ');
        n += k;
    }
    void EndLine() { ended = true; }

    // Builders Q and R: whether the "# " at the reading offset is the entry's first.
    bool FirstHash()
    {
        if (context.discovering && context.firstHash < 0) context.firstHash = pos;
        return pos == context.firstHash;
    }

    std::u16string_view text;
    int length;
    int width;
    int lineStart;
    char16_t endValue;
    LineContext& context;

    int pos;
    int n = 0;
    int breakCells = 0;
    int breakPos = 0;
    std::u16string line;
    bool ended = false;
    char16_t c = 0;

    // Builders D, E and G: inside a hidden block. Builder Q: its mode and last code letter.
    bool hidden = false;
    int mode = 0;
    char16_t code = u' ';
    // Kind 32: inside a compact span, now and at the last break.
    bool span = false;
    bool spanAtBreak = false;
};

// Kind 32's own layout (the common algorithm with its rules, a compact-span flag that runs on
// from line to line).
BuiltLine LayoutLineKind32(std::u16string_view text, int width, int lineStart, LineContext& context);

// A rule of a builder acts (true) or lets the next rule try (false).
using Rule = bool (*)(LineReader&);

// Reads the line: the first rule that acts on each character, or the character written.
// Stops at the width, the end of the text, a rule's line end or the context's stop offset.
inline void ReadLine(LineReader& r, std::span<const Rule> rules)
{
    while (r.n < r.width && r.pos < r.length && !r.ended) {
        if (r.context.stopAt >= 0 && r.pos >= r.context.stopAt) break;
        r.c = r.At(r.pos);
        bool acted = false;
        for (const Rule rule : rules)
            if ((acted = rule(r))) break;
        if (!acted) r.Output(r.c);
    }
    r.pos = std::min(r.pos, r.length);
}

// A line that a code ended is complete; any other that stopped inside a word (wrapStops says
// what may follow a line) is cut back to its last break after the line's start. Then the
// trailing blanks go.
template <typename WrapStops> BuiltLine FinishLine(LineReader& r, WrapStops wrapStops)
{
    const bool stopped = r.context.stopAt >= 0 && r.pos >= r.context.stopAt;
    if (!stopped && !r.ended && r.pos < r.length && !wrapStops(r) && r.breakPos > r.lineStart) {
        r.line.resize(static_cast<std::size_t>(r.breakCells));
        r.pos = r.breakPos;
        r.span = r.spanAtBreak;
    }
    r.line.erase(r.line.find_last_not_of(u' ') + 1);
    return { std::move(r.line), r.pos };
}

inline bool SkipCode(LineReader& r, std::u16string_view code, int k)
{
    if (!r.Reads(code)) return false;
    r.Skip(k);
    return true;
}

inline bool BlankAtLineStart(LineReader& r)
{
    if (r.c != u' ' || !r.AtLineStart()) return false;
    r.Skip(1);
    return true;
}

} // namespace taclex
