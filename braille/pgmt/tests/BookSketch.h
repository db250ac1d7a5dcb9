// Books written as short sketches for the tests: "L:text" sets line L of page 1, "P.L:text"
// line L of page P, a trailing "~" sets the line's paragraph-end mark, "P!" the page-break
// flag of page P; items are separated by "|" and "-" is an empty sketch.
#pragma once

#include "BrailleBook.h"

#include <memory>
#include <string>

namespace pgmt::test {

struct SketchLine {
    int page = 1;
    int line = 0;
    std::string text;
    bool mark = false;
};

struct Sketch {
    std::vector<SketchLine> lines;
    std::vector<int> pageBreaks;
    int LastPage() const;
};

Sketch ParseSketch(const std::string& text);
// A book of the geometry with the sketch's pages (at least one), cursor on page 1, line 1.
std::unique_ptr<BrailleBook> BookFromSketch(int width, int lines, const std::string& sketch);
// Differences between the book's text lines (and any line 0 the sketch names) and the
// sketch; lines it does not name must be blank without a mark. Empty when they agree.
std::string CompareWithSketch(BrailleBook& book, const std::string& sketch);
// The text typed at the cursor: its line with the character inserted at its column.
CString Typed(BrailleBook& book, char16_t character);
// "P.L.C" of the cursor.
std::string CursorOf(const BrailleBook& book);

} // namespace pgmt::test
