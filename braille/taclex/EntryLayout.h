// The lines of the entry on show as reading it in order from offset 0 finds them: where each
// starts and ends and what it needs to know of the lines before it. Kept as far as it was
// read, until the entry, the width or the view changes; so a line built again, out of order
// or after a jump is the same line, and the line before another is found without rebuilding
// the entry from its start.
#pragma once

#include "LineLayout.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace taclex {

class EntryLayout {
public:
    // The layout, width and entry version the next calls are for; anything read for others
    // is forgotten.
    void Use(Layout layout, int width, std::uint64_t version);

    // The line that starts at lineStart.
    BuiltLine Build(std::u16string_view text, int lineStart);
    // The start of the line before the one at lineStart: the first line read in order whose
    // end reaches lineStart.
    int PreviousLineStart(std::u16string_view text, int lineStart);

private:
    struct Line {
        int start;
        int end;
        bool span; // kind 32's compact-span flag at the line's start
    };

    bool ReadNextLine(std::u16string_view text);
    void ReadPast(std::u16string_view text, int offset);
    LineContext ContextAt(std::u16string_view text, int offset);
    bool SpanAt(std::u16string_view text, int offset);

    Layout m_layout = Layout::A;
    int m_width = 0;
    std::uint64_t m_version = 0;
    bool m_used = false;

    std::vector<Line> m_lines;
    bool m_complete = false;
    bool m_endSpan = false;
    int m_firstHash = -1;
    bool m_firstHashKnown = false;
};

} // namespace taclex
