// Internal: the state of one HtmlToText pass and its tag handlers.
#pragma once

#include "ElementList.h"
#include "HtmlView.h"

#include <cstdint>
#include <string>

namespace htmltext {

struct HtmlScan {
    HtmlScan(const char* copyBegin, const char* copyEnd)
        : begin(copyBegin)
        , end(copyEnd)
    {
    }

    const char* begin; // the working copy
    const char* end;
    std::string pending; // text outside tags since the last flush
    TextJoiner pendingJoiner;
    std::int32_t flags = 0;
    std::int32_t formIndex = 0;
    std::int32_t defaultSubmit = 0;
    Text selectName;
    Text refresh;
    Text title; // the page's title and base URL, copied when the pass ends
    Text baseUrl;
    std::string titleText; // what `title` views

    // The tag being handled: its "<", its first ">" (null when none follows) and the
    // name and id attributes of its text.
    const char* tag = nullptr;
    const char* tagEnd = nullptr;
    Text name, id;

    // The tag's first bytes with ASCII letters in upper case, for the prefix tests.
    char headBuffer[16];
    std::string_view head;

    std::string_view TagText() const { return std::string_view(tag, tagEnd ? tagEnd + 1 - tag : end - tag); }
    const char* AfterTag() const { return tagEnd ? tagEnd + 1 : end; }
    // `n` bytes on from the tag's start, never past the end.
    const char* Skip(std::size_t n) const { return static_cast<std::size_t>(end - tag) < n ? end : tag + n; }

    ForwardFinder tagClose { ">" };
    ForwardFinder anchorClose { "</A" };
    ForwardFinder anchorEnd { "</A>" };
    ForwardFinder nextAnchor { "<A " };
    ForwardFinder titleEnd { "</TITLE>" };
    ForwardFinder frameEnd { "</FRAME>" };
    ForwardFinder iframeEnd { "</IFRAME>" };
    ForwardFinder scriptEnd { "</SCRIPT>" };
    ForwardFinder styleEnd { "</STYLE>" };
    ForwardFinder commentEnd { "-->" };
    ForwardFinder textareaEnd { "</TEXTAREA>" };
};

// Handles the tag at scan.tag by the first handler of the table that applies; returns where
// the scan goes on (always past the tag's "<").
const char* HandleTag(HtmlScan& scan);

// The link of an "<A " tag whose "</A" is at `close`: appends it when its text is not
// blank; returns where the scan goes on.
const char* HtmlExtractAnchor(HtmlScan& scan, const char* close);

// At a tag that ends the pending text: the text goes to the last check box, radio button or
// option, or becomes text elements; then comes a jump target for the tag's name or id.
void FlushPending(HtmlScan& scan);

// The end of the page: the pending text becomes text elements, then the refresh element.
void FlushAtEnd(HtmlScan& scan);

} // namespace htmltext
