// The link of an "<A " tag: its target, kind and text.
#include "HtmlScan.h"

#include <cstring>
#include <new>
#include <string>

namespace htmltext {

namespace {

enum LinkKind : std::int32_t { kOrdinaryLink = 0, kSoundLink = 1, kFragmentLink = 2 };

std::int32_t KindOf(Text href)
{
    if (!href) return kOrdinaryLink;
    if (!href->empty() && href->front() == '#') return kFragmentLink;
    const char* end = href->data() + href->size();
    const char* wav = FindIgnoringCase(href->data(), end, ".wav");
    return wav && wav + 4 == end ? kSoundLink : kOrdinaryLink;
}

struct AnchorContent {
    std::string text; // the content without its tags
    Text imageAlt, imageSource; // of the last image inside
};

AnchorContent ReadContent(std::string_view content)
{
    AnchorContent result;
    result.text.reserve(content.size());
    TextJoiner joiner;
    const char* p = content.data();
    const char* end = p + content.size();
    while (p < end) {
        const char* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
        joiner.Append(result.text, std::string_view(p, (lt ? lt : end) - p));
        if (!lt) break;
        const char* gt = static_cast<const char*>(std::memchr(lt, '>', end - lt));
        const char* tagEnd = gt ? gt + 1 : end;
        std::string_view tag(lt, tagEnd - lt);
        if (StartsWithIgnoringCase(tag, "<IMG")) {
            result.imageAlt = GetAttribute(tag, "alt");
            result.imageSource = GetAttribute(tag, "src");
        }
        p = tagEnd;
    }
    return result;
}

std::string_view WithoutTrailingSlashes(std::string_view source)
{
    while (!source.empty() && source.back() == '/')
        source.remove_suffix(1);
    return source;
}

std::string_view LastSegment(std::string_view source)
{
    source = WithoutTrailingSlashes(source);
    std::size_t slash = source.rfind('/');
    return slash == std::string_view::npos ? source : source.substr(slash + 1);
}

// The first of the content text, the image's alt, the last segment of its src and its whole
// src that is not blank.
Text LinkText(const AnchorContent& content)
{
    Text candidates[] = {
        std::string_view(content.text),
        content.imageAlt,
        content.imageSource ? Text(LastSegment(*content.imageSource)) : std::nullopt,
        content.imageSource ? Text(WithoutTrailingSlashes(*content.imageSource)) : std::nullopt,
    };
    for (Text candidate : candidates)
        if (candidate && !IsBlank(*candidate)) return candidate;
    return std::nullopt;
}

void HtmlParseAnchor(HtmlScan& scan, std::string_view startTag, const AnchorContent& content)
{
    Text text = LinkText(content);
    if (!text) return;
    NewElement link;
    link.type = scan.flags + PE_LINK;
    link.text = text;
    link.href = GetAttribute(startTag, "href");
    link.name = GetAttribute(startTag, "name");
    link.ref = KindOf(link.href);
    HtmlAppendElement(link);
    scan.flags = 0;
}

} // namespace

const char* HtmlExtractAnchor(HtmlScan& scan, const char* close)
{
    // A new "<A " ends the anchor before it too: anchors do not nest, and each is then read
    // once, however many are left open.
    const char* next = scan.nextAnchor.Find(scan.tag + 3, scan.end);
    bool endsAtNext = next && next < close;
    const char* stop = endsAtNext ? next : close;
    bool startTagClosed = scan.tagEnd && scan.tagEnd < stop;
    const char* startTagEnd = startTagClosed ? scan.tagEnd + 1 : stop;
    std::string_view startTag(scan.tag, startTagEnd - scan.tag);
    try {
        HtmlParseAnchor(scan, startTag, ReadContent(std::string_view(startTagEnd, stop - startTagEnd)));
    } catch (const std::bad_alloc&) {
        // no room for the link's text: the link is left out
    }
    if (endsAtNext) return next;
    if (const char* end = scan.anchorEnd.Find(scan.tag + 3, scan.end)) return end + 4;
    // No "</A>" to skip to: the content is read again as page text, but not the start tag's
    // markup.
    return startTagClosed ? startTagEnd : scan.tag + 1;
}

} // namespace htmltext
