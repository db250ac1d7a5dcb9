/*
 * Turns the short text sketches of the tests into books and reports how a book differs from a
 * sketch. ParseSketch splits the text into lines and page-break flags; BookFromSketch writes those
 * into a document and builds the book from it, while CompareWithSketch parses a second sketch and
 * walks the book's pages against it. Typed and CursorOf serve the tests that edit at the cursor
 * and then check where it went.
 */
#include "BookSketch.h"

#include <algorithm>
#include <sstream>

namespace pgmt::test {
namespace {

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

std::string TrimRight(std::string text)
{
    // For blank text find_last_not_of returns npos, and adding 1 wraps it to 0, so the whole
    // string is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

int Sketch::LastPage() const
{
    // Starting at 1 gives an empty sketch one page. Flags count as well as lines, so "3!" alone
    // makes a book of three pages.
    int last = 1;
    for (const auto& l : lines)
        last = std::max(last, l.page);
    for (int p : pageBreaks)
        last = std::max(last, p);
    return last;
}

Sketch ParseSketch(const std::string& text)
{
    Sketch sketch;
    if (text == "-" || text.empty()) return sketch;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, '|')) {
        // The colon test keeps a line whose text ends in "!" from being read as a page-break flag.
        // stoi stops at the "!", so "12!" gives page 12.
        if (!item.empty() && item.back() == '!' && item.find(':') == std::string::npos) {
            sketch.pageBreaks.push_back(std::stoi(item));
            continue;
        }
        SketchLine line;
        // The split is at the first colon, so the text of a line may hold further colons, but not
        // "|", which ends the item.
        std::size_t colon = item.find(':');
        std::string where = item.substr(0, colon);
        line.text = item.substr(colon + 1);
        std::size_t dot = where.find('.');
        if (dot != std::string::npos) {
            line.page = std::stoi(where.substr(0, dot));
            line.line = std::stoi(where.substr(dot + 1));
        } else {
            line.line = std::stoi(where);
        }
        // The mark is cut off the text, so a sketch cannot give a line whose text itself ends in
        // "~" without doubling it.
        if (!line.text.empty() && line.text.back() == '~') {
            line.mark = true;
            line.text.pop_back();
        }
        sketch.lines.push_back(line);
    }
    return sketch;
}

std::unique_ptr<BrailleBook> BookFromSketch(int width, int lines, const std::string& text)
{
    Sketch sketch = ParseSketch(text);
    BookDocument document(width, lines, sketch.LastPage());
    // Items are written in the order of the sketch, so a later item for the same line can replace
    // an earlier one.
    for (const auto& l : sketch.lines) {
        document.SetLineText(l.page, l.line, CString(Wide(l.text)));
        document.SetLineMark(l.page, l.line, l.mark ? 1 : 0);
    }
    for (int p : sketch.pageBreaks)
        document.SetPageBreak(p, 1);
    return std::make_unique<BrailleBook>(&document, 1);
}

std::string CompareWithSketch(BrailleBook& book, const std::string& text)
{
    Sketch sketch = ParseSketch(text);
    book.StorePage();
    std::ostringstream out;
    // The walk ends at the book's own page count. Sketch lines on pages beyond it are not looked
    // at, so a test that cares about the number of pages checks PageCount itself.
    for (int p = 1; p <= book.PageCount(); ++p) {
        for (int l = 0; l < book.Lines(); ++l) {
            // The first item for a line is the one compared, so an expected sketch should name a
            // line once.
            auto it = std::find_if(sketch.lines.begin(), sketch.lines.end(),
                [&](const SketchLine& s) { return s.page == p && s.line == l; });
            if (it == sketch.lines.end() && l < book.FirstTextLine()) continue;
            std::string want = it == sketch.lines.end() ? "" : TrimRight(it->text);
            int wantMark = it != sketch.lines.end() && it->mark ? 1 : 0;
            // Both sides lose their trailing spaces, so the padding of a book line to its width is
            // no difference.
            std::string have = TrimRight(Narrow(book.LineText(p, l).str()));
            if (have != want || book.LineMark(p, l) != wantMark)
                out << " " << p << "." << l << ": \"" << have << "\"" << (book.LineMark(p, l) ? "~" : "")
                    << " wanted \"" << want << "\"" << (wantMark ? "~" : "") << "\n";
        }
        bool flag = std::count(sketch.pageBreaks.begin(), sketch.pageBreaks.end(), p) > 0;
        if (book.PageBreak(p) != (flag ? 1 : 0))
            out << " page " << p << " flag " << book.PageBreak(p) << "\n";
    }
    return out.str();
}

CString Typed(BrailleBook& book, char16_t character)
{
    return CString(WithInserted(book.CurrentLineText().str(), book.Column(), character));
}

std::string CursorOf(const BrailleBook& book)
{
    return std::to_string(book.PageNumber()) + "." + std::to_string(book.Line()) + "."
        + std::to_string(book.Column());
}

} // namespace pgmt::test
