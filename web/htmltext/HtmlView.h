// Internal: the converter's scanning helpers on byte views of the working copy. A view never
// reaches past its end, so nothing reads past a tag or the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace htmltext {

// A text that may be absent (an attribute a tag does not have).
using Text = std::optional<std::string_view>;

inline char FoldCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// First occurrence of `needle` in [from, end), ignoring ASCII case; null when none.
const char* FindIgnoringCase(const char* from, const char* end, std::string_view needle);

bool IsBlank(std::string_view text);

// The attribute's value inside the tag's text, as a view into it.
Text GetAttribute(std::string_view tag, std::string_view name);

// A new zero-terminated HtmlMalloc copy; null when memory runs out.
char* CopyText(std::string_view text);

// The working copy keeps a line break between texts as one '\n'. Text taken from the copy
// goes through a joiner, which turns such a break into one blank, or into nothing where it
// parts two double-byte characters (Japanese lines wrap without one); a break at the start or
// the end of the text, or beside a blank, adds nothing.
class TextJoiner {
public:
    void Append(std::string& out, std::string_view text);

private:
    bool m_break = false;
    std::size_t m_runStart = 0; // where the last run of text began in `out`: a character start
};

// Finds the next occurrence of one needle for a scan that only moves forward: a search that
// starts inside the stretch a previous search already covered is answered from it, so the
// whole page is searched for each needle about once, however the tags are nested or broken.
class ForwardFinder {
public:
    explicit ForwardFinder(std::string_view needle)
        : m_needle(needle)
    {
    }
    const char* Find(const char* from, const char* end);

private:
    std::string_view m_needle;
    const char* m_from = nullptr;
    const char* m_found = nullptr;
};

} // namespace htmltext
