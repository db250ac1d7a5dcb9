/*
 * Turns the bytes of an RSS, RDF or Atom feed into a FeedDocument with expat. The start handler
 * pushes the kind of each element on the stack in FeedParseState, the text handler gathers
 * characters while a stored field is on top, and the end handler stores them and pops. The root at
 * kinds[0] decides which paths count. notFeed starts at 1, is cleared by a known root and set
 * again by an end tag that does not fit; ParseFeed fills its target only if it ends at 0.
 */
#include "FeedParser.h"

#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <strings.h>

#include "ExpatJapanese.h"
#include "FeedText.h"
#include "codepage.h"

namespace {

struct KindName {
    const char* name;
    int kind;
};

// Names below the root, matched whole without regard to case.
const KindName kInnerNames[] = {
    { "channel", FeedChannel },
    { "item", FeedItemKind },
    { "entry", FeedEntryKind },
    { "title", FeedTitle },
    { "link", FeedLink },
    { "description", FeedDescription },
    { "summary", FeedSummary },
};
const KindName kRootNames[] = {
    { "rss", FeedRss },
    { "rdf:RDF", FeedRdf },
    { "atom", FeedAtomRoot },
    { "feed", FeedRoot },
};

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// With leadingPart a shortened name is enough: "desc" matches "description", but "descriptions"
// does not. An empty name is refused, since it would match everything.
bool NameMatches(const char* expected, const char* received, bool leadingPart)
{
    if (!leadingPart) return strcasecmp(expected, received) == 0;
    if (*received == '\0') return false;
    // Every received character must stand in the expected name, case aside.
    for (; *received; ++received, ++expected) {
        if (*expected == '\0' || AsciiLower(*expected) != AsciiLower(*received)) return false;
    }
    return true;
}

// The first match wins, so table order matters for shortened names: "r" is taken as "rss", not
// "rdf:RDF".
int KindOf(const char* name, const KindName* table, std::size_t count, bool leadingPart)
{
    for (std::size_t i = 0; i < count; ++i)
        if (NameMatches(table[i].name, name, leadingPart)) return table[i].kind;
    return FeedOther;
}

const char* NameOfKind(int kind)
{
    for (const KindName& k : kInnerNames)
        if (k.kind == kind) return k.name;
    for (const KindName& k : kRootNames)
        if (k.kind == kind) return k.name;
    return nullptr;
}

bool IsRssRoot(int kind)
{
    // A range test: it relies on the order of the enumerators, so a kind placed between these two
    // would count as an RSS root.
    return kind >= FeedRss && kind <= FeedAtomRoot;
}

// The field of the item being filled by a title, link or description element.
CString* ItemField(FeedItem& item, int kind)
{
    switch (kind) {
    case FeedTitle:
        return &item.title;
    case FeedLink:
        return &item.link;
    case FeedDescription:
    case FeedSummary:
        return &item.description;
    default:
        return nullptr;
    }
}

CString* LastItemField(FeedParseState& s, int kind)
{
    // A field can be asked for before any item was added; back() needs at least one.
    if (s.document.items.empty()) return nullptr;
    return ItemField(s.document.items.back(), kind);
}

// Where the text of the element open at the top of the stack is stored; null for an
// element whose text is no field.
CString* StoredField(FeedParseState& s)
{
    // Below depth 2 only the root can be open. Beyond kStackSize the kind was counted but not
    // recorded, and k[s.depth - 1] would lie outside the array.
    if (s.depth < 2 || s.depth > FeedParseState::kStackSize) return nullptr;
    const int* k = s.kinds;
    const int field = k[s.depth - 1];
    // The accepted paths are root/channel/title and root/item/title at depth 3, and
    // root/channel/item/title at depth 4, likewise for link and description. A title inside any
    // other element, such as an image, is ignored.
    if (IsRssRoot(k[0])) {
        if (field != FeedTitle && field != FeedLink && field != FeedDescription) return nullptr;
        if (s.depth == 3 && k[1] == FeedChannel) return ItemField(s.document.channel, field);
        if (s.depth == 3 && k[1] == FeedItemKind) return LastItemField(s, field);
        if (s.depth == 4 && k[1] == FeedChannel && k[2] == FeedItemKind) return LastItemField(s, field);
        return nullptr;
    }
    // Here the channel's own fields stand directly below the root, as in feed/title, and an item's
    // fields in feed/entry/title.
    if (k[0] == FeedRoot) {
        if (field != FeedTitle && field != FeedLink && field != FeedSummary) return nullptr;
        if (s.depth == 2) return ItemField(s.document.channel, field);
        if (s.depth == 3 && k[1] == FeedEntryKind) return LastItemField(s, field);
    }
    return nullptr;
}

const char* AttributeValue(const XML_Char** attributes, const char* name, bool leadingPart)
{
    // expat passes names and values in turn, ended by a null pointer.
    for (int i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2) {
        const bool match
            = leadingPart ? NameMatches(name, attributes[i], true) : std::strcmp(attributes[i], name) == 0;
        if (match) return attributes[i + 1];
    }
    return nullptr;
}

CString FromUtf8(std::string_view text)
{
    return CString(MbToWide(text, CP_UTF8));
}

void StartRoot(FeedParseState& s, const char* name)
{
    const int kind = KindOf(name, kRootNames, std::size(kRootNames), s.matchLeadingPart);
    // An unknown root is not pushed, so depth stays 0 and the next element is tried as the root. A
    // feed wrapped in another element still fails: the wrapper's end tag arrives at depth 0 and
    // sets notFeed.
    if (kind == FeedOther) return;
    s.notFeed = 0;
    s.kinds[s.depth++] = kind;
}

void StartInner(FeedParseState& s, const char* name, const XML_Char** attributes)
{
    const int kind = KindOf(name, kInnerNames, std::size(kInnerNames), s.matchLeadingPart);
    // Unknown elements are pushed as FeedOther, so that depth follows the nesting and their text
    // finds no field.
    s.kinds[s.depth++] = kind;
    const int root = s.kinds[0];
    switch (kind) {
    case FeedItemKind:
        // depth already counts this element: 2 is root/item, 3 is root/channel/item. An item
        // elsewhere adds nothing to the document.
        if (IsRssRoot(root) && (s.depth == 2 || (s.depth == 3 && s.kinds[1] == FeedChannel)))
            s.document.items.emplace_back();
        break;
    case FeedEntryKind:
        if (s.depth == 2 && root == FeedRoot) s.document.items.emplace_back();
        break;
    case FeedTitle:
    case FeedDescription:
    case FeedSummary:
        s.accumulator.Empty();
        break;
    case FeedLink:
        s.accumulator.Empty();
        // Under this root the address is in the href attribute. Text inside the element would be
        // appended to it.
        if (root == FeedRoot) {
            if (const char* href = AttributeValue(attributes, "href", s.matchLeadingPart))
                s.accumulator = FromUtf8(href);
        }
        break;
    default:
        break;
    }
}

} // namespace

void XMLCALL FeedStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& s = *static_cast<FeedParseState*>(userData);
    if (s.depth < 0) {
        s.notFeed = 1;
    } else if (s.depth == 0) {
        StartRoot(s, name);
    } else if (s.depth >= FeedParseState::kStackSize) {
        // Elements nested too deep are only counted, so that their end tags bring depth back
        // correctly; the test keeps the count from overflowing.
        if (s.depth < INT_MAX) ++s.depth;
    } else {
        StartInner(s, name, attributes);
    }
}

void XMLCALL FeedEndElement(void* userData, const XML_Char* name)
{
    auto& s = *static_cast<FeedParseState*>(userData);
    // Must run before the pop, because StoredField judges the element still on top of the stack.
    if (CString* field = StoredField(s)) StoreFeedText(*field, s.accumulator);
    if (s.depth <= 0) {
        s.notFeed = 1;
        return;
    }
    --s.depth;
    // After the pop, depth is the index of the element just closed; from kStackSize on no kind was
    // recorded to compare.
    if (s.depth >= FeedParseState::kStackSize) return;
    const int kind = s.kinds[s.depth];
    if (kind == FeedOther) return;
    const char* expected = NameOfKind(kind);
    if (!expected || !NameMatches(expected, name, s.matchLeadingPart)) s.notFeed = 1;
}

void XMLCALL FeedCharacterData(void* userData, const XML_Char* text, int length)
{
    auto& s = *static_cast<FeedParseState*>(userData);
    // Text outside the stored fields is dropped here. One text may come in several pieces, so each
    // is appended.
    if (length <= 0 || !StoredField(s)) return;
    s.accumulator += FromUtf8(std::string_view(text, static_cast<std::size_t>(length)));
}

bool RunFeedParse(const char* body, std::size_t length, FeedParseState& state, void* userData,
    XML_StartElementHandler start, XML_EndElementHandler end, XML_CharacterDataHandler text)
{
    // XML_Parse takes the length as an int.
    if (length > static_cast<std::size_t>(INT_MAX)) return false;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return false;
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, text);
    XML_SetUnknownEncodingHandler(parser, ExpatUnknownEncodingHandler, nullptr);
    // The handlers get userData, while the verdict is read from state. They must reach that same
    // state, or notFeed stays 1 and every document is refused.
    XML_SetUserData(parser, userData);
    // Only these two members are reset. Items and text from an earlier parse would remain, so pass
    // a fresh state.
    state.notFeed = 1;
    state.depth = 0;
    const XML_Status status = XML_Parse(parser, body, static_cast<int>(length), XML_TRUE);
    XML_ParserFree(parser);
    // Well-formed XML is not enough: a known root must have been seen as well.
    return status == XML_STATUS_OK && state.notFeed == 0;
}

bool ParseFeed(const char* body, std::size_t length, FeedDocument& target)
{
    auto state = std::make_unique<FeedParseState>();
    if (!RunFeedParse(body, length, *state, state.get(), FeedStartElement, FeedEndElement, FeedCharacterData))
        return false;
    // Reached only on success, so a failed parse leaves the target as it was. Its title and url
    // are not touched here.
    target.channel = state->document.channel;
    target.items = std::move(state->document.items);
    return true;
}
