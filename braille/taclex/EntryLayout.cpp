/*
 * Keeps the lines of one entry as an in-order read finds them, so that a line can be built from
 * the middle of the text with the context such a read would give it. Use comes first and empties
 * the list when layout, width or version changes; the text itself is not compared. Build and
 * PreviousLineStart then share the list, which ReadNextLine extends only as far as a call needs.
 */
#include "EntryLayout.h"

#include <algorithm>

namespace taclex {

void EntryLayout::Use(Layout layout, int width, std::uint64_t version)
{
    if (m_used && layout == m_layout && width == m_width && version == m_version) return;
    m_used = true;
    m_layout = layout;
    m_width = width;
    m_version = version;
    m_lines.clear();
    m_complete = false;
    m_endSpan = false;
    m_firstHash = -1;
    m_firstHashKnown = false;
}

// Reads one more line in order; false when the entry has been read to its end (or a line
// would not advance).
bool EntryLayout::ReadNextLine(std::u16string_view text)
{
    if (m_complete) return false;
    const int start = m_lines.empty() ? 0 : m_lines.back().end;
    LineContext context;
    context.firstHash = m_firstHash;
    context.discovering = !m_firstHashKnown;
    context.span = m_endSpan;
    const BuiltLine built = BuildLine(m_layout, text, m_width, start, context);
    if (context.firstHash >= 0 && !m_firstHashKnown) {
        m_firstHash = context.firstHash;
        m_firstHashKnown = true;
    }
    m_lines.push_back({ start, built.end, m_endSpan });
    m_endSpan = context.span;
    // Marking the hash as known even while it is still -1 ends the search loop in ContextAt for
    // entries without one.
    if (built.end <= start || built.end >= static_cast<int>(text.size())) {
        m_complete = true;
        m_firstHashKnown = true;
    }
    return true;
}

void EntryLayout::ReadPast(std::u16string_view text, int offset)
{
    while ((m_lines.empty() || m_lines.back().end <= offset) && ReadNextLine(text)) { }
}

// The span flag where reading in order reaches the offset: a line's own at its start, else
// the line that holds the offset read up to it.
bool EntryLayout::SpanAt(std::u16string_view text, int offset)
{
    if (offset <= 0) return false;
    ReadPast(text, offset);
    // The first line starts at 0 and offset is above 0, so a line always precedes the result. With
    // starts 0, 30 and 60, offset 45 gives the line at 30.
    const auto after = std::upper_bound(
        m_lines.begin(), m_lines.end(), offset, [](int at, const Line& line) { return at < line.start; });
    const Line& line = *(after - 1);
    if (line.start == offset) return line.span;
    if (offset >= line.end) return m_endSpan;
    LineContext context;
    context.span = line.span;
    context.stopAt = offset;
    BuildLine(m_layout, text, m_width, line.start, context);
    return context.span;
}

LineContext EntryLayout::ContextAt(std::u16string_view text, int offset)
{
    LineContext context;
    if (UsesFirstHash(m_layout)) {
        while (!m_firstHashKnown && ReadNextLine(text)) { }
        context.firstHash = m_firstHash;
    }
    if (UsesSpan(m_layout)) context.span = SpanAt(text, offset);
    return context;
}

BuiltLine EntryLayout::Build(std::u16string_view text, int lineStart)
{
    LineContext context = ContextAt(text, lineStart);
    return BuildLine(m_layout, text, m_width, lineStart, context);
}

int EntryLayout::PreviousLineStart(std::u16string_view text, int lineStart)
{
    ReadPast(text, lineStart - 1);
    // With line ends 30, 60 and 90, a lineStart of 60 finds the line that ends at 60 and returns
    // its start, 30.
    const auto reaching = std::lower_bound(
        m_lines.begin(), m_lines.end(), lineStart, [](const Line& line, int at) { return line.end < at; });
    return reaching == m_lines.end() ? m_lines.back().start : reaching->start;
}

} // namespace taclex
