// The line builders on table rows: each line built once, again, and after the lines before it.
#include "EntryLayout.h"
#include "TestData.h"

#include "tivtest.h"

#include <gtest/gtest.h>

namespace taclex {
namespace {

using test::Wide;
using tiv::test::Utf8;

// One row of the table. The end is the position in the text at which the next line starts, not a
// cell of the built line.
struct Row {
    Layout layout;
    int width;
    int start;
    std::u16string text;
    std::string line;
    int end;
    std::string why;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (const auto& cells : test::ReadRows("line_builders.tsv")) {
        // The first cell is either "raw" or a dictionary kind, which LayoutFor maps to its builder
        // in display mode 0.
        const Layout layout = cells.at(0) == "raw" ? Layout::Raw : LayoutFor(std::stoi(cells.at(0)), 0);
        rows.push_back({ layout, std::stoi(cells.at(1)), std::stoi(cells.at(2)), Wide(cells.at(3)),
            cells.at(4), std::stoi(cells.at(5)), cells.at(6) });
    }
    return rows;
}

TEST(LineLayout, BuilderTable)
{
    for (const Row& row : Rows()) {
        EntryLayout layout;
        layout.Use(row.layout, row.width, 1);
        const BuiltLine first = layout.Build(row.text, row.start);
        EXPECT_EQ(Utf8(first.text), row.line) << row.why;
        EXPECT_EQ(first.end, row.end) << row.why;
        // The same object builds the line twice, so whatever it keeps from the first build must
        // not change the second.
        const BuiltLine again = layout.Build(row.text, row.start);
        EXPECT_EQ(again.text, first.text) << row.why << " (built again)";

        EntryLayout inOrder;
        inOrder.Use(row.layout, row.width, 1);
        // Builds the lines from 0 up to the wanted start, with the end of one as the start of the
        // next, as paging does. What the object remembers of them must not change the line built
        // from row.start.
        for (int start = 0; start < row.start;) {
            const int end = inOrder.Build(row.text, start).end;
            // A line that takes nothing from the text would keep the loop going for ever.
            if (end <= start) break;
            start = end;
        }
        EXPECT_EQ(inOrder.Build(row.text, row.start).text, first.text)
            << row.why << " (after the lines before)";
    }
}

TEST(LineLayout, KindsToBuilders)
{
    // Numbers outside the known kinds, such as 0, 35 and -4, fall back to builder A.
    const std::pair<int, Layout> kinds[]
        = { { 1, Layout::B }, { 8, Layout::B }, { 2, Layout::R }, { 21, Layout::R }, { 6, Layout::Q },
              { 17, Layout::G }, { 25, Layout::S }, { 13, Layout::A }, { 30, Layout::A }, { 0, Layout::A },
              { 35, Layout::A }, { -4, Layout::A }, { 32, Layout::Kind32 }, { 34, Layout::P } };
    for (const auto& [dicNo, layout] : kinds)
        EXPECT_EQ(LayoutFor(dicNo, 0), layout) << dicNo;
    // Display mode 1 overrides the kind: 2 would otherwise give builder R.
    EXPECT_EQ(LayoutFor(2, 1), Layout::Raw);
}

// A start at or past the end gives an empty line that ends where it started.
TEST(LineLayout, StartPastTheEnd)
{
    for (const Layout layout : { Layout::A, Layout::Q, Layout::R, Layout::Kind32, Layout::Raw }) {
        EntryLayout lines;
        lines.Use(layout, 20, 1);
        // The text has 6 characters, so a start of 6 is just past the last one.
        const BuiltLine built = lines.Build(u"AB# CD", 6);
        EXPECT_EQ(built.text, u"");
        EXPECT_EQ(built.end, 6);
    }
}

} // namespace
} // namespace taclex
