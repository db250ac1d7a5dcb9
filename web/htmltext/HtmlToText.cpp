// HtmlToText and TextToElements: a page or a plain text into the element list.
#include "HtmlScan.h"
#include "HtmlString.h"

#include <cstring>
#include <memory>
#include <new>

namespace htmltext {

namespace {

struct FreeMem {
    void operator()(char* p) const { HtmlFreeMem(p); }
};
using Buffer = std::unique_ptr<char, FreeMem>;

// The working copy: tabs removed, and each line break between texts kept as one '\n' for the
// text joiner (TextJoiner), which decides whether it becomes a blank; a break beside a blank
// adds nothing. Inside a tag tabs and line breaks become a space, so that attributes written
// on separate lines stay apart. Of a run of spaces one remains.
std::size_t PrePass(const char* page, std::size_t length, char* out)
{
    char* o = out;
    bool inTag = false;
    for (const char* p = page; p < page + length; ++p) {
        char c = *p;
        if (c == '\t' || c == '\r' || c == '\n') {
            if (inTag) {
                c = ' ';
            } else if (c == '\t' || (o > out && (o[-1] == ' ' || o[-1] == '\n'))) {
                continue;
            } else {
                *o++ = '\n';
                continue;
            }
        }
        if (c == ' ' && o > out && o[-1] == '\n') --o; // the blank stands for the break
        if (c == ' ' && o > out && o[-1] == ' ') continue;
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        *o++ = c;
    }
    *o = 0;
    return o - out;
}

void Scan(HtmlScan& scan)
{
    for (const char* p = scan.begin; p < scan.end;) {
        if (*p != '<') {
            const char* lt = static_cast<const char*>(std::memchr(p, '<', scan.end - p));
            if (!lt) lt = scan.end;
            scan.pendingJoiner.Append(scan.pending, std::string_view(p, lt - p));
            p = lt;
            continue;
        }
        scan.tag = p;
        p = HandleTag(scan);
    }
    FlushAtEnd(scan);
}

// One element per non-empty line; tabs dropped, runs of spaces shortened to one.
void ReadLines(const char* text, ElementList& list)
{
    std::string line;
    for (const char* p = text;; ++p) {
        char c = *p;
        if (c == 0 || c == '\r' || c == '\n') {
            if (!line.empty()) {
                NewElement element;
                element.text = line;
                element.textLength = static_cast<std::int32_t>(line.size());
                list.Append(element);
            }
            line.clear();
            if (c == 0) break;
        } else if (c == ' ' && !line.empty() && line.back() == ' ') {
            continue;
        } else if (c != '\t') {
            line += c;
        }
    }
}

} // namespace

} // namespace htmltext

PageElement* HtmlToText(const char* page)
{
    using namespace htmltext;
    ElementList& list = Elements();
    list.Clear();
    if (!page) return nullptr;
    std::size_t length = std::strlen(page);
    Buffer copy(static_cast<char*>(HtmlMalloc(length + 1)));
    if (!copy) return nullptr;
    std::size_t copyLength = PrePass(page, length, copy.get());
    try {
        HtmlScan scan(copy.get(), copy.get() + copyLength);
        scan.pending.reserve(copyLength);
        Scan(scan);
        list.SetTitle(scan.title);
        list.SetBaseUrl(scan.baseUrl);
    } catch (const std::bad_alloc&) {
        list.Clear();
        return nullptr;
    }
    return list.Head();
}

PageElement* TextToElements(const char* text)
{
    using namespace htmltext;
    ElementList& list = Elements();
    list.Clear();
    if (!text) return nullptr;
    try {
        ReadLines(text, list);
    } catch (const std::bad_alloc&) {
        // the lines read so far stay
    }
    return list.Head();
}
