// RSS 1.0, RSS 2.0 and Atom documents read with expat into a FeedDocument. Japanese
// encodings that expat lacks (EUC-JP, Shift_JIS) are read through the web charsets' hook.
#pragma once

#include <cstddef>

#include <expat.h>

#include "FeedDocument.h"

// What each open element is, by code.
enum FeedElementKind {
    FeedOther = 0,
    FeedRss = 1,
    FeedRdf = 2,
    FeedAtomRoot = 3,
    FeedChannel = 4,
    FeedItemKind = 5,
    FeedTitle = 6,
    FeedLink = 7,
    FeedDescription = 8,
    FeedRoot = 9,
    FeedEntryKind = 10,
    FeedSummary = 11,
};

// One parse's state, the user data of the expat handlers below.
struct FeedParseState {
    static constexpr int kStackSize = 128;
    // Names match whole (case aside), or, for the feed reader, when the expected name begins
    // with the received one ("t" matches "title"); attribute names alike.
    bool matchLeadingPart = false;
    int notFeed = 1; // 1 until a feed root is seen; 1 again on a structural error
    int depth = 0;
    int kinds[kStackSize] = {};
    CString accumulator; // the text of the field being read
    FeedDocument document;
};

void XMLCALL FeedStartElement(void* userData, const XML_Char* name, const XML_Char** attributes);
void XMLCALL FeedEndElement(void* userData, const XML_Char* name);
void XMLCALL FeedCharacterData(void* userData, const XML_Char* text, int length);

// One parse of the whole body with the given handlers (the three above, or a program's
// wrappers of them) over `state`, with the Japanese encodings hook and `userData` as the
// handlers' data. True when expat read the body to its end and the state saw a feed.
bool RunFeedParse(const char* body, std::size_t length, FeedParseState& state, void* userData,
    XML_StartElementHandler start, XML_EndElementHandler end, XML_CharacterDataHandler text);

// True when the body is a well-formed feed; then target's channel and items are replaced
// by the parsed ones (its title and url stay). Otherwise target is left as it was.
bool ParseFeed(const char* body, std::size_t length, FeedDocument& target);
