// String helpers of the converter and the attribute reader.
#include "HtmlString.h"

#include "HtmlView.h"
#include "JapaneseCharsets.h"

#include <cstdlib>
#include <cstring>

namespace htmltext {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // With equal lengths, a matching prefix is the whole text.
    return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
    return true;
}

namespace {

const char* FindByte(const char* from, const char* end, char c)
{
    // The range may be empty, as when a search goes on behind a hit on the last byte.
    return from < end ? static_cast<const char*>(std::memchr(from, c, end - from)) : nullptr;
}

} // namespace

const char* FindIgnoringCase(const char* from, const char* end, std::string_view needle)
{
    // An empty needle is found at once, even at the end of the text.
    if (needle.empty()) return from;
    // The next upper- and lower-case first byte are each looked for once per stretch, so
    // that a text full of one case and without the other is still read once.
    char upper = FoldCase(needle[0]);
    char lower = (upper >= 'A' && upper <= 'Z') ? static_cast<char>(upper + 32) : upper;
    const char* nextUpper = FindByte(from, end, upper);
    const char* nextLower = lower != upper ? FindByte(from, end, lower) : nullptr;
    for (;;) {
        // The nearer of the two candidates; when one is null, the other.
        const char* hit = !nextLower || (nextUpper && nextUpper < nextLower) ? nextUpper : nextLower;
        // A later hit would have even less room before the end, so the search is over.
        if (!hit || end - hit < static_cast<std::ptrdiff_t>(needle.size())) return nullptr;
        if (StartsWithIgnoringCase(std::string_view(hit, end - hit), needle)) return hit;
        // Only the candidate just tried moves on. The other lies further ahead and stays good,
        // which keeps either case from being searched for twice.
        if (hit == nextUpper) nextUpper = FindByte(hit + 1, end, upper);
        if (hit == nextLower) nextLower = FindByte(hit + 1, end, lower);
    }
}

bool IsBlank(std::string_view text)
{
    // An empty text is blank. Tabs and line breaks are not, nor is a lone \x81 at the end.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == '\x81' && i + 1 < text.size() && text[i + 1] == '\x40') {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

namespace {

bool IsLead(char c)
{
    return IsSjisLeadByte(static_cast<unsigned char>(c));
}

// True when the text from `start` (a character start) ends with a double-byte character.
// Read backwards: the lead-range bytes before the last byte follow a character start, so
// they pair up, and an odd count leaves the last of them leading the last byte.
bool EndsWithDoubleByte(std::string_view text, std::size_t start)
{
    std::size_t leads = 0;
    // In 82 A0 one lead-range byte stands before the last, so A0 is a second byte. In 81 81 41
    // there are two, which pair up, so 41 stands alone.
    for (std::size_t i = text.size(); i > start + 1 && IsLead(text[i - 2]); --i)
        ++leads;
    return leads % 2 == 1;
}

} // namespace

// A line break becomes one space, put in only when the next run arrives: "abc\n\ndef" gives "abc
// def". m_break lasts between calls, so a break at the end of one piece still parts it from the
// next. No space is added at the start of out, beside an existing space or between two double-byte
// characters, so Japanese lines join without a gap.
void TextJoiner::Append(std::string& out, std::string_view text)
{
    while (!text.empty()) {
        const std::size_t lineBreak = text.find('\n');
        const std::string_view run = text.substr(0, lineBreak);
        if (!run.empty()) {
            if (m_break && !out.empty() && out.back() != ' ' && run.front() != ' '
                && !(IsLead(run.front()) && EndsWithDoubleByte(out, m_runStart)))
                out += ' ';
            m_break = false;
            // The run must begin on a character start, because EndsWithDoubleByte counts from here
            // at the next break.
            m_runStart = out.size();
            out.append(run);
        }
        if (lineBreak == std::string_view::npos) break;
        m_break = true;
        text.remove_prefix(lineBreak + 1);
    }
}

namespace {

// Where the value after "=" at `p` starts and ends.
std::string_view ReadValue(std::string_view tag, std::size_t p)
{
    while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\r' || tag[p] == '\n'))
        ++p;
    if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
        // Only the same kind of quote closes the value, so the other kind may stand inside it.
        std::size_t close = tag.find(tag[p], p + 1);
        if (close != std::string_view::npos) return tag.substr(p + 1, close - p - 1);
        // With no closing quote, the opening one is skipped and the value ends at a blank or ">":
        // "abc def> gives abc.
        ++p;
    }
    std::size_t stop = tag.find_first_of(" >", p);
    return tag.substr(p, (stop == std::string_view::npos ? tag.size() : stop) - p);
}

} // namespace

// The result views the tag. An attribute with an empty value gives an empty text, a missing one
// gives nullopt.
Text GetAttribute(std::string_view tag, std::string_view name)
{
    const char* end = tag.data() + tag.size();
    for (const char* hit = tag.data(); (hit = FindIgnoringCase(hit, end, name)); ++hit) {
        std::size_t at = hit - tag.data();
        // The name must follow a blank or a double quote, so "href" is not found in "data-href".
        if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '"')) continue;
        std::size_t p = at + name.size();
        while (p < tag.size() && tag[p] == ' ')
            ++p;
        // Without "=" this was a longer name or a bare word, and the search goes on behind it.
        if (p < tag.size() && tag[p] == '=') return ReadValue(tag, p + 1);
    }
    return std::nullopt;
}

// Views carry no terminator, so one is added. An empty text gives "", and null means only that
// memory ran out; the copy is released with HtmlFreeMem.
char* CopyText(std::string_view text)
{
    char* copy = static_cast<char*>(HtmlMalloc(text.size() + 1));
    if (!copy) return nullptr;
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    return copy;
}

const char* ForwardFinder::Find(const char* from, const char* end)
{
    // A search from 10 that found 50 also answers for 30, but not for 51. A search that found
    // nothing answers for every later start, so many unclosed tags do not each read to the end.
    // This holds only while the text and its end stay the same between calls.
    bool covered = m_from && from >= m_from && (!m_found || from <= m_found);
    if (!covered) {
        m_from = from;
        m_found = FindIgnoringCase(from, end, m_needle);
    }
    return m_found;
}

} // namespace htmltext

using htmltext::FoldCase;

namespace {

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

void* HtmlMalloc(std::size_t size)
{
    // malloc(0) may return null; asking for one byte keeps null for lack of memory.
    return std::malloc(size ? size : 1);
}

void HtmlFreeMem(void* memory)
{
    std::free(memory);
}

int HtmlStrCmp(const char* a, const char* b)
{
    return std::strcmp(OrEmpty(a), OrEmpty(b));
}

int HtmlStrNCmp(const char* a, const char* b, std::size_t n)
{
    return std::strncmp(OrEmpty(a), OrEmpty(b), n);
}

std::size_t HtmlStrLen(const char* text)
{
    return std::strlen(OrEmpty(text));
}

char* HtmlStrCpy(char* destination, const char* source)
{
    // The destination needs room for the source and its terminator.
    return std::strcpy(destination, OrEmpty(source));
}

char* HtmlStrNCpy(char* destination, const char* source, std::size_t n)
{
    // strncpy fills up with zeros, but writes no terminator when the source has n or more bytes.
    return std::strncpy(destination, OrEmpty(source), n);
}

const char* HtmlStrStr(const char* text, const char* needle)
{
    return text ? std::strstr(text, OrEmpty(needle)) : nullptr;
}

int HtmlStrNICmp(const char* a, const char* b, std::size_t n)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII.
        unsigned char x = FoldCase(a[i]), y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (!x) break;
    }
    return 0;
}

int HtmlStrICmp(const char* a, const char* b)
{
    // The largest size_t is no real limit: the loop ends at a difference or the terminator.
    return HtmlStrNICmp(a, b, static_cast<std::size_t>(-1));
}

const char* HtmlStrIStr(const char* text, const char* needle)
{
    if (!text) return nullptr;
    return htmltext::FindIgnoringCase(text, text + std::strlen(text), OrEmpty(needle));
}

bool HtmlIsBlank(const char* text)
{
    return htmltext::IsBlank(OrEmpty(text));
}

char* HtmlGetAttribute(const char* tag, const char* name)
{
    // An empty name has to stop here, because GetAttribute's search would match it at every
    // position.
    if (!tag || !name || !*name) return nullptr;
    htmltext::Text value = htmltext::GetAttribute(tag, name);
    // The caller frees the copy with HtmlFreeMem. Null can mean a missing attribute or lack of
    // memory.
    return value ? htmltext::CopyText(*value) : nullptr;
}
