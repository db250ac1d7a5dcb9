/*
 * Turns description text into a BookDescription in one pass. ParseDescription resets the result,
 * cuts the text at newlines and hands each line to one Parser, which treats it as a blank or
 * comment, a text line with a bar, or a statement of words. The parser writes straight into the
 * result and remembers the next free line of the current page, so order matters: "page" and
 * "numbers" affect the text lines after them, and "stream" has to come before "s|" and "record".
 * The first fault ends the parse and leaves what was read so far in the result.
 */
#include "BookDescription.h"

#include "BookWriters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <sstream>

namespace bookgen {
namespace {

// The whole word has to be a decimal number. "12x" is refused because from_chars stops at the x,
// before the end of the word; an empty word and a value too large for long long fail through ec.
bool ToNumber(std::string_view word, long long& value)
{
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

bool IsFormat(const std::string& name)
{
    static const char* const formats[] = { "nab", "bse", "bes", "bet", "brl", "bmt" };
    return std::find(std::begin(formats), std::end(formats), name) != std::end(formats);
}

// Appends words[from] and those after it as bytes, each a hexadecimal number from 0 to FF. Having
// no word there at all is a failure too. Bytes before a bad word are already appended by then, so
// callers give up on false.
bool HexBytes(const std::vector<std::string>& words, std::size_t from, std::string& bytes)
{
    for (std::size_t i = from; i < words.size(); ++i) {
        long long value = 0;
        const std::string& w = words[i];
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value, 16);
        if (ec != std::errc() || end != w.data() + w.size() || value < 0 || value > 255) return false;
        bytes += static_cast<char>(value);
    }
    return from < words.size();
}

class Parser {
public:
    explicit Parser(BookDescription& out)
        : m_out(out)
    {
    }

    bool Line(std::string_view line, std::string& error);

private:
    PageItem& Page()
    {
        // Text lines may come before any "page" statement, so the first page is made on demand. If
        // "page" comes first, its handler has made one and no extra page appears.
        if (m_out.pages.empty()) m_out.pages.emplace_back();
        return m_out.pages.back();
    }
    bool TextLine(std::string_view prefix, std::string_view text, std::string& error);
    bool Statement(const std::vector<std::string>& words, std::string& error);
    bool Edit(const std::vector<std::string>& words, ByteEdit::Kind kind, std::string& error);

    BookDescription& m_out;
    int m_next = -1; // the next line of the current page; -1 for its first text line
};

// Braille ASCII, with bytes in braces as hexadecimal.
bool StreamBytes(std::string_view text, std::string& bytes)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') {
            bytes += static_cast<char>(0xA0 + CellDots(text[i]));
            continue;
        }
        // A group such as {FE 0D} goes through HexBytes, so "{}" is refused for having no bytes.
        // Setting i to the closing brace lets the loop's own step move past it.
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) return false;
        std::istringstream in { std::string(text.substr(i + 1, close - i - 1)) };
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        if (!HexBytes(words, 0, bytes)) return false;
        i = close;
    }
    return true;
}

bool Parser::TextLine(std::string_view prefix, std::string_view text, std::string& error)
{
    const std::map<std::string_view, std::string HeaderCells::*> fields = {
        { "title", &HeaderCells::title },
        { "author", &HeaderCells::author },
        { "publisher", &HeaderCells::publisher },
        { "date", &HeaderCells::date },
    };
    if (auto field = fields.find(prefix); field != fields.end()) {
        m_out.header.*field->second = std::string(text);
        return true;
    }
    if (prefix == "s") {
        if (!m_out.stream) {
            error = "body bytes without 'stream'";
            return false;
        }
        // There is a last part whenever stream is set, because the "stream" handler adds one at
        // once. Later bytes go to the newest record, since "record" appends its part at the end.
        if (!StreamBytes(text, m_out.streamParts.back().bytes)) {
            error = "bad body bytes";
            return false;
        }
        return true;
    }
    LineItem item { std::string(text), false };
    if (!prefix.empty() && prefix.back() == 'c') {
        item.mark = true;
        prefix.remove_suffix(1);
    }
    long long line = m_next < 0 ? (m_out.numbers ? 1 : 0) : m_next;
    if (!prefix.empty() && !ToNumber(prefix, line)) {
        error = "bad line prefix";
        return false;
    }
    // The bound stops a huge prefix from growing the page without limit. It is not the page's own
    // line count: lines past that are stored, but the writers don't reach them.
    if (line < 0 || line >= 1000) {
        error = "line number out of range";
        return false;
    }
    std::vector<LineItem>& lines = Page().lines;
    // Skipped lines are filled with empty items, which count as blank. On a new page "7|A" makes
    // eight entries, 0 to 7, and the next "|" line is 8. Naming a line again replaces it.
    if (lines.size() <= static_cast<std::size_t>(line)) lines.resize(line + 1);
    lines[line] = std::move(item);
    m_next = static_cast<int>(line) + 1;
    return true;
}

// A fill is an insert of its bytes repeated: "fill FMT AT N HEX...".
bool Parser::Edit(const std::vector<std::string>& words, ByteEdit::Kind kind, std::string& error)
{
    const bool fill = words[0] == "fill";
    ByteEdit edit { kind, words.size() > 1 ? words[1] : "", 0, {} };
    // Each check runs only if the ones before it passed, so the later ones can index words that
    // are known to exist.
    bool ok = words.size() >= 3 && IsFormat(edit.format) && ToNumber(words[2], edit.at);
    long long times = 1;
    if (ok && fill) ok = words.size() >= 4 && ToNumber(words[3], times) && times >= 1 && times <= (1 << 24);
    // A negative size is refused here because Apply uses it as it stands to resize the bytes,
    // whereas the other kinds take a negative offset as counted from the end.
    if (ok && kind == ByteEdit::Kind::Truncate) ok = words.size() == 3 && edit.at >= 0;
    if (ok && kind != ByteEdit::Kind::Truncate) ok = HexBytes(words, fill ? 4 : 3, edit.bytes);
    if (ok && fill) {
        // With "fill brl 2 3 42 43" the bytes read once are "BC" and the edit holds "BCBCBC", so
        // the writer needs no separate kind for a fill.
        std::string once = std::move(edit.bytes);
        for (edit.bytes.reserve(once.size() * times); times > 0; --times)
            edit.bytes += once;
    }
    if (!ok) {
        error = "bad byte edit";
        return false;
    }
    m_out.edits.push_back(std::move(edit));
    return true;
}

bool Parser::Statement(const std::vector<std::string>& words, std::string& error)
{
    // Stores the value only when the word exists and lies in the range, so a refused argument
    // leaves the field as it was.
    auto number = [&](std::size_t i, long long low, long long high, int& field) {
        long long value = 0;
        if (i >= words.size() || !ToNumber(words[i], value) || value < low || value > high) return false;
        field = static_cast<int>(value);
        return true;
    };
    auto count = [&](std::size_t n) { return words.size() == n; };
    // The handlers capture this call's words and error by reference, so the table is built anew
    // for each statement and can't be made static.
    const std::map<std::string, std::function<bool()>> handlers = {
        { "width", [&] { return count(2) && number(1, 1, 127, m_out.width); } },
        { "lines", [&] { return count(2) && number(1, 1, 127, m_out.lines); } },
        { "numbers",
            [&] {
                m_out.numbers = count(2) && words[1] == "on";
                return count(2) && (words[1] == "on" || words[1] == "off");
            } },
        { "remember",
            [&] {
                m_out.remember = true;
                return count(3) && number(1, -999, 9999, m_out.rememberedPage)
                    && number(2, -9, 99, m_out.rememberedLine);
            } },
        { "page",
            [&] {
                if (!count(1) && !(count(2) && words[1] == "break")) return false;
                m_out.pages.emplace_back().pageBreak = count(2);
                // Without this the new page's first text line would go on from the last line of
                // the page before.
                m_next = -1;
                return true;
            } },
        { "stream",
            [&] {
                if (!count(1) || m_out.stream) return false;
                m_out.stream = true;
                m_out.streamParts.emplace_back();
                return true;
            } },
        { "record",
            [&] {
                if (!m_out.stream || !(count(1) || (count(2) && words[1] == "6"))) return false;
                m_out.streamParts.push_back({ true, count(2), {} });
                return true;
            } },
        { "patch", [&] { return Edit(words, ByteEdit::Kind::Patch, error); } },
        { "insert", [&] { return Edit(words, ByteEdit::Kind::Insert, error); } },
        { "fill", [&] { return Edit(words, ByteEdit::Kind::Insert, error); } },
        { "truncate", [&] { return Edit(words, ByteEdit::Kind::Truncate, error); } },
    };
    auto it = handlers.find(words[0]);
    if (it == handlers.end()) {
        error = "unknown statement '" + words[0] + "'";
        return false;
    }
    if (it->second()) return true;
    // Edit sets its own message, which is kept. This relies on error coming in empty, so
    // ParseDescription passes a fresh string for each line.
    if (error.empty()) error = "bad arguments to '" + words[0] + "'";
    return false;
}

bool Parser::Line(std::string_view line, std::string& error)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t bar = line.find('|');
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos || line[first] == '#') return true;
    // A bar makes a text line only if no space stands before it, so a statement may hold a bar in
    // a later word. The comment test comes first, so braille text starting with "#" needs its bar
    // in front.
    if (bar != std::string_view::npos && line.substr(0, bar).find(' ') == std::string_view::npos)
        return TextLine(line.substr(0, bar), line.substr(bar + 1), error);
    std::istringstream in { std::string(line) };
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return Statement(words, error);
}

} // namespace

bool ParseDescription(std::string_view text, BookDescription& out, std::string& error)
{
    out = BookDescription();
    Parser parser(out);
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may have no newline. Then end is npos and end + 1 would wrap to 0, which
        // would remove nothing and loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        std::string message;
        if (!parser.Line(line, message)) {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
    }
    return true;
}

} // namespace bookgen
