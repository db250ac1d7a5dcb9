/*
 * Runs the editing cases of a tab-separated table, one test per row. A row gives the book before,
 * the cursor, an operation, and the book, cursor and page count expected after it. ReadCases loads
 * the rows, and the test builds the book, places the cursor, performs the operation and compares
 * all three results.
 */
#include "LineEditor.h"
#include "BookSketch.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace pgmt::test;

namespace {

struct EditCase {
    std::string name, geometry, options, before, cursor, operation, after, cursorAfter;
    int pages = 1;
};

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<EditCase> ReadCases()
{
    std::ifstream file(std::string(PGMT_TEST_DATA) + "/line_edits.tsv");
    std::vector<EditCase> cases;
    std::string row;
    bool header = true;
    while (std::getline(file, row)) {
        if (row.empty() || row[0] == '#') continue;
        // The first row that is neither empty nor a comment holds the column names and is skipped.
        if (std::exchange(header, false)) continue;
        std::vector<std::string> f;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '\t');)
            f.push_back(cell);
        // Short rows are filled up with empty cells so that the indexes below exist. The ninth
        // cell must still hold a number, since stoi throws on an empty string.
        f.resize(9);
        cases.push_back({ f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], std::stoi(f[8]) });
    }
    return cases;
}

void Place(BrailleBook& book, const std::string& cursor)
{
    // Parts that sscanf does not find keep these defaults, so "2" means 2.1.0.
    int page = 1, line = 1, column = 0;
    std::sscanf(cursor.c_str(), "%d.%d.%d", &page, &line, &column);
    book.MoveTo(page, line, column);
}

void Perform(BrailleBook& book, const std::string& operation)
{
    std::string verb = operation.substr(0, operation.find(' '));
    std::string arg = operation.size() > verb.size() ? operation.substr(verb.size() + 1) : "";
    // The word "space" stands for a blank, and an operation without an argument also uses a blank.
    char16_t c = arg == "space" ? u' ' : (arg.empty() ? u' ' : static_cast<char16_t>(arg[0]));
    static const std::vector<std::pair<std::string, int>> codes = { { "type", 39 }, { "over", 42 },
        { "bs", 7 }, { "split15", 15 }, { "split16", 16 }, { "next17", 17 } };
    if (verb == "typeseq") {
        // The text is built anew for each character, because the edit before it has changed the
        // line and moved the cursor. A failed ASSERT leaves only Perform; the checks in the test
        // still run.
        for (char ch : arg)
            ASSERT_TRUE(book.Edit(Typed(book, static_cast<char16_t>(ch)), book.Column(), 39));
        return;
    }
    for (const auto& [name, code] : codes)
        if (name == verb) {
            ASSERT_TRUE(book.Edit(Typed(book, c), book.Column(), code));
            return;
        }
    FAIL() << "unknown operation " << operation;
}

class LineEdits : public testing::TestWithParam<EditCase> { };

TEST_P(LineEdits, GiveTheBookAndCursor)
{
    const EditCase& c = GetParam();
    int width = 32, lines = 22;
    std::sscanf(c.geometry.c_str(), "%dx%d", &width, &lines);
    auto book = BookFromSketch(width, lines, c.before);
    if (c.options == "auto") book->SetPosition(1, 48);
    Place(*book, c.cursor);
    Perform(*book, c.operation);
    EXPECT_EQ(CursorOf(*book), c.cursorAfter);
    EXPECT_EQ(CompareWithSketch(*book, c.after), "");
    EXPECT_EQ(book->PageCount(), c.pages);
}

INSTANTIATE_TEST_SUITE_P(Table, LineEdits, testing::ValuesIn(ReadCases()), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in these names and requires them to
    // be unique, so two case names must differ in more than punctuation.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

} // namespace
