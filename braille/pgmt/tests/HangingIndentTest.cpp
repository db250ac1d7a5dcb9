#include "HangingIndent.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char16_t* line;
    int indent; // margins 0 and 32, threshold 4
} const kRows[] = {
    { u"A  TEXT", 1 }, // a kana label
    { u"7A7  TEXT", 3 }, // in parentheses
    { u"7A  TEXT", 0 }, // an open parenthesis without its close
    { u"A4  TEXT", 2 },
    { u"#AB4  TEXT", 4 },
    { u"#AB  TEXT", 3 },
    { u"7#C7  TEXT", 4 },
    { u"#AB TEXT", 0 }, // one space is not enough
    { u",A3 TEXT", 2 },
    { u",,AB3 TEXT", 4 },
    { u";A\"1 TEXT", 3 },
    { u",A4  TEXT", 3 },
    { u"7,A3 TEXT", 0 }, // that closing is for labels without parentheses
    { u"  A  TEXT", 3 }, // leading spaces are skipped
    { u"      TEXT", 6 }, // no label: leading spaces from the threshold on
    { u"   TEXT", 0 },
    { u"", 0 },
    { u"ABC DEF", 0 },
};

TEST(HangingIndent, ListItemLabelsAndIndentedLines)
{
    for (const Row& row : kRows) {
        BrailleLine line(32);
        line.SetText(row.line);
        EXPECT_EQ(pgmt::HangingIndentOf(line, 0, 32, 4), row.indent) << CString(row.line);
    }
}

} // namespace
