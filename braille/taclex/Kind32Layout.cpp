// Kind 32 (psychology): a first line indented 6, "_S2"/"_S4" paragraph indents, "_R" line
// ends and compact spans "#?/".."#/?" in which a blank after a sign is not shown.
#include "LineReader.h"

namespace taclex {
namespace {

// Unlike LineReader's Output, this records no break point, so a blank written here is never the
// place where FinishLine cuts a wrapped line.
void Put(LineReader& r, char16_t x, int consumed)
{
    r.line += x;
    ++r.n;
    r.Skip(consumed);
}

bool UnderStar(LineReader& r)
{
    return SkipCode(r, u"_*", 2);
}

bool LineEnd(LineReader& r)
{
    const int k = r.Reads(u"#_R") ? 3 : r.Reads(u"_R") ? 2 : 0;
    if (k == 0) return false;
    r.span = false;
    r.Skip(k);
    // A code met before any cell is written is only consumed, so it produces no empty line.
    if (r.n > 0) r.EndLine();
    return true;
}

bool ParagraphIndent(LineReader& r)
{
    if (!r.AtLineStart() || !(r.Reads(u"_S2") || r.Reads(u"_S4"))) return false;
    r.Indent(r.C2() - u'0');
    r.span = false;
    r.Skip(3);
    return true;
}

bool SpanStart(LineReader& r)
{
    if (!r.Reads(u"#?/")) return false;
    r.span = true;
    r.Skip(3);
    return true;
}

bool CompactSign(LineReader& r)
{
    // Inside a span "5 6 " is written as "56", while "," and "1" keep the blank after them.
    if (!r.span || r.c == u',' || r.c == u'1' || r.C1() != u' ') return false;
    Put(r, r.c, 2);
    return true;
}

bool SpanEnd(LineReader& r)
{
    if (!r.Reads(u"#/?")) return false;
    r.span = false;
    Put(r, u' ', 3);
    return true;
}

constexpr Rule kRules[]
    = { BlankAtLineStart, UnderStar, LineEnd, ParagraphIndent, SpanStart, CompactSign, SpanEnd };

constexpr int kFirstLineIndent = 6;

} // namespace

BuiltLine LayoutLineKind32(std::u16string_view text, int width, int lineStart, LineContext& context)
{
    LineReader r(text, width, lineStart, 0, context);
    r.span = r.spanAtBreak = context.span;
    // The indent counts as six cells, so the rules that need an empty line, blank skipping and
    // "_S2"/"_S4", do not act on the first line.
    if (lineStart == 0) r.Indent(kFirstLineIndent);
    ReadLine(r, kRules);
    BuiltLine built = FinishLine(r, [](const LineReader& reader) {
        const char16_t ch = reader.At(reader.pos);
        return ch == u' ' || ch == u'#' || ch == u'_';
    });
    // Must follow FinishLine, which sets the flag back to its value at the break when it cuts the
    // line.
    context.span = r.span;
    return built;
}

} // namespace taclex
