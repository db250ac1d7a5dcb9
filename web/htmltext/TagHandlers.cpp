// The tags the converter acts on, as a table of small handlers tried in order.
#include "HtmlScan.h"

#include <algorithm>

namespace htmltext {

namespace {

// Tags that end the pending text (prefixes in upper case, compared ignoring case: so
// "<LINK" and "<THEAD" too).
constexpr std::string_view kFlushingTags[] = { "<BR", "<UL", "<LI", "<OPTION", "<BLOCKQUOTE", "</BLOCKQUOTE",
    "<A", "<H1", "<H2", "<H3", "<H4", "<H5", "<H6", "</H1", "</H2", "</H3", "</H4", "</H5", "</H6", "<P>",
    "</P>", "<TITLE>", "</TITLE>", "<BASE ", "<FRAME ", "<IFRAME ", "<IMG", "<SCRIPT", "<STYLE", "<FORM",
    "</FORM>", "<INPUT", "<SELECT", "</SELECT>", "</OPTION>", "<TEXTAREA", "</TEXTAREA>", "<TABLE", "</TABLE",
    "<TD", "</TD", "<TR", "</TR", "<TH", "</TH", "<!--" };

std::string_view Rest(const HtmlScan& scan)
{
    return std::string_view(scan.tag, scan.end - scan.tag);
}

// Tag prefixes are compared in upper case with the tag's first bytes folded once.
void FoldHead(HtmlScan& scan)
{
    // Near the end of the page fewer bytes are folded. The buffer has to hold the longest table
    // prefix, 12 bytes for the closing BLOCKQUOTE; a longer one could not match.
    std::size_t n = std::min(sizeof scan.headBuffer, static_cast<std::size_t>(scan.end - scan.tag));
    for (std::size_t i = 0; i < n; ++i)
        scan.headBuffer[i] = FoldCase(scan.tag[i]);
    scan.head = std::string_view(scan.headBuffer, n);
}

// Byte by byte: the prefixes are short and most differ from a tag at its second byte.
bool HasPrefix(std::string_view head, std::string_view prefix)
{
    if (head.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (head[i] != prefix[i]) return false;
    return true;
}

bool EndsPendingText(const HtmlScan& scan)
{
    // A tag with a name or id becomes a jump target in FlushPending, so the text before it has to
    // enter the list first.
    if (scan.name || scan.id) return true;
    for (std::string_view prefix : kFlushingTags)
        if (HasPrefix(scan.head, prefix)) return true;
    return false;
}

Text Attribute(const HtmlScan& scan, std::string_view name)
{
    return GetAttribute(scan.TagText(), name);
}

bool TagContains(const HtmlScan& scan, std::string_view word)
{
    std::string_view tag = scan.TagText();
    return FindIgnoringCase(tag.data(), tag.data() + tag.size(), word) != nullptr;
}

// Skips a frame, script or style up to and including its closing tag of `closeLength`
// bytes; does not qualify when the page has no closing tag after it.
template <ForwardFinder HtmlScan::*finder, std::size_t closeLength> const char* SkipBlock(HtmlScan& scan)
{
    // closeLength has to equal the byte length of the closing tag that the finder looks for, or
    // scanning would resume at the wrong byte. On null HandleTag drops the opening tag and the
    // content is scanned like the rest.
    const char* close = (scan.*finder).Find(scan.tag + 1, scan.end);
    return close ? close + closeLength : nullptr;
}

// "<a name="x"/>" or "<a id=x />": a start tag that closes itself. The slash of an unquoted
// value ("<a href=/dir/>") is part of the value.
bool ClosesItself(const HtmlScan& scan)
{
    const char* end = scan.tagEnd;
    return end && end - scan.tag >= 4 && end[-1] == '/'
        && (end[-2] == ' ' || end[-2] == '"' || end[-2] == '\'');
}

const char* Anchor(HtmlScan& scan)
{
    // HandleTag has already flushed by now, so a name or id on this tag is in the list as a
    // PE_ANCHOR even though no link is made.
    if (ClosesItself(scan)) return scan.AfterTag(); // no content, no link
    const char* close = scan.anchorClose.Find(scan.tag + 3, scan.end);
    return close ? HtmlExtractAnchor(scan, close) : nullptr;
}

const char* Heading(HtmlScan& scan)
{
    if (!scan.tagEnd) return nullptr;
    std::string_view rest = Rest(scan);
    // The prefix also catches HR, HEAD and HTML; the digit test lets those pass without flags. An
    // H2 adds 0x22, which makes 0x62 when PE_PARAGRAPH is set.
    if (rest.size() >= 4 && rest[2] >= '1' && rest[2] <= '6' && (rest[3] == '>' || rest[3] == ' '))
        scan.flags |= PE_HEADING + (rest[2] - '0');
    return scan.AfterTag();
}

const char* HeadingEnd(HtmlScan& scan)
{
    std::string_view rest = Rest(scan);
    if (rest.size() < 4 || rest[3] < '1' || rest[3] > '6') return nullptr;
    // 0x2F covers PE_HEADING and the level, so PE_PARAGRAPH survives: flags of 0x62 become 0x40.
    // The heading's own text was flushed with the old flags before this handler ran.
    scan.flags &= ~0x2F;
    return scan.Skip(5);
}

const char* Paragraph(HtmlScan& scan)
{
    scan.flags |= PE_PARAGRAPH;
    return scan.Skip(3);
}

const char* ParagraphEnd(HtmlScan& scan)
{
    scan.flags &= ~PE_PARAGRAPH;
    return scan.Skip(4);
}

const char* Title(HtmlScan& scan)
{
    const char* text = scan.Skip(7);
    if (const char* close = scan.titleEnd.Find(text, scan.end)) {
        // scan.title is a view into titleText, so the buffer is refilled and the view taken anew;
        // a later closed title replaces an earlier one.
        scan.titleText.clear();
        TextJoiner().Append(scan.titleText, std::string_view(text, close - text));
        scan.title = std::string_view(scan.titleText);
    }
    return text; // the title is read as page text too
}

const char* Base(HtmlScan& scan)
{
    if (!scan.tagEnd) return nullptr;
    if (Text href = Attribute(scan, "href")) scan.baseUrl = href;
    return scan.AfterTag();
}

const char* Image(HtmlScan& scan)
{
    if (!scan.tagEnd) return nullptr;
    Text alt = Attribute(scan, "alt");
    if (alt && !alt->empty()) {
        NewElement element;
        // The flags go to the first element made, as in PendingToElements, so text after the image
        // starts plain. An image without alternative text makes no element and leaves them for
        // what follows.
        element.type = scan.flags;
        element.text = alt;
        element.textLength = static_cast<std::int32_t>(alt->size());
        HtmlAppendElement(element);
        scan.flags = 0;
    }
    return scan.AfterTag();
}

const char* Comment(HtmlScan& scan)
{
    // The search begins after the four opening bytes, so their dashes cannot count as part of the
    // end.
    const char* close = scan.commentEnd.Find(scan.Skip(4), scan.end);
    return close ? close + 3 : nullptr;
}

const char* Form(HtmlScan& scan)
{
    if (!scan.tagEnd) return nullptr;
    // Taken before the append, so it is the index the form start itself gets: with 5 elements in
    // the list the form has index 5, and its fields, options and end carry ref 5.
    scan.formIndex = Elements().Count();
    scan.defaultSubmit = PE_DEFAULT_SUBMIT;
    Text method = Attribute(scan, "method");
    NewElement form;
    form.type = method && StartsWithIgnoringCase(*method, "post") ? PE_FORM_POST : PE_FORM_GET;
    form.name = scan.name;
    form.value = Attribute(scan, "action");
    form.ref = scan.formIndex;
    HtmlAppendElement(form);
    return scan.AfterTag();
}

const char* FormEnd(HtmlScan& scan)
{
    NewElement end;
    end.type = PE_FORM_END;
    end.ref = scan.formIndex;
    HtmlAppendElement(end);
    return scan.Skip(7);
}

struct InputKind {
    std::string_view type;
    std::int32_t code;
    std::int32_t on; // -1: 1 when the tag says CHECKED
    bool takesDefaultSubmit;
};

constexpr int kOnWhenChecked = -1;

// Row 0 must stay the text field, since FindInputKind returns it for a tag without a type. Types
// are matched by prefix, in row order.
constexpr InputKind kInputKinds[] = {
    { "text", PE_INPUT_TEXT, 1, false },
    { "password", PE_INPUT_PASSWORD, 1, false },
    { "checkbox", PE_INPUT_CHECKBOX, kOnWhenChecked, false },
    { "radio", PE_INPUT_RADIO, kOnWhenChecked, false },
    { "submit", PE_INPUT_SUBMIT, 0, true },
    { "reset", PE_INPUT_RESET, 0, false },
    { "file", PE_INPUT_FILE, 1, false },
    { "hidden", PE_INPUT_HIDDEN, 1, false },
    { "image", PE_INPUT_IMAGE, 0, true },
    { "button", PE_INPUT_BUTTON, 0, false },
};

const InputKind* FindInputKind(Text type)
{
    if (!type) return &kInputKinds[0];
    for (const InputKind& kind : kInputKinds)
        if (StartsWithIgnoringCase(*type, kind.type)) return &kind;
    return nullptr; // search, email, number...: no field
}

const char* Input(HtmlScan& scan)
{
    if (!scan.tagEnd) return nullptr;
    const InputKind* kind = FindInputKind(Attribute(scan, "type"));
    if (!kind) return scan.AfterTag();
    NewElement field;
    field.type = kind->code;
    field.name = scan.name;
    field.value = Attribute(scan, kind->code == PE_INPUT_IMAGE ? "alt" : "value");
    field.ref = scan.formIndex;
    field.on = kind->on == kOnWhenChecked ? TagContains(scan, "CHECKED") : kind->on;
    if (kind->takesDefaultSubmit) {
        // A form's first submit button becomes 0x13000; masking with PE_FIELD_MASK still gives
        // PE_INPUT_SUBMIT, 0x3000. Clearing defaultSubmit keeps later buttons unmarked until the
        // next Form.
        field.type += scan.defaultSubmit;
        scan.defaultSubmit = 0;
    }
    HtmlAppendElement(field);
    return scan.AfterTag();
}

const char* Select(HtmlScan& scan)
{
    scan.selectName.reset();
    if (!scan.tagEnd) return scan.end;
    scan.selectName = scan.name;
    NewElement select;
    select.type = PE_SELECT;
    select.name = scan.name;
    select.ref = scan.formIndex;
    HtmlAppendElement(select);
    return scan.AfterTag();
}

const char* SelectEnd(HtmlScan& scan)
{
    scan.selectName.reset();
    return scan.Skip(9);
}

const char* Option(HtmlScan& scan)
{
    if (!scan.tagEnd) return nullptr;
    NewElement option;
    option.type = PE_OPTION;
    // Select sets this name and SelectEnd clears it. The label is not known yet: it gathers as
    // pending text, and the next flush stores it in this element through GiveToOption.
    option.name = scan.selectName;
    option.value = Attribute(scan, "value");
    option.ref = scan.formIndex;
    option.on = TagContains(scan, "SELECTED");
    HtmlAppendElement(option);
    return scan.AfterTag();
}

const char* OptionEnd(HtmlScan& scan)
{
    // Nothing is left to do: the tag is in kFlushingTags, so the pending label was flushed before
    // this call.
    return scan.Skip(9);
}

const char* TextArea(HtmlScan& scan)
{
    if (!scan.tagEnd) return nullptr;
    const char* content = scan.AfterTag();
    const char* close = scan.textareaEnd.Find(content, scan.end);
    std::string value;
    // An unclosed text area still makes a field, without a value, and its content is then read as
    // page text; an empty one has no value either.
    if (close) TextJoiner().Append(value, std::string_view(content, close - content));
    NewElement area;
    area.type = PE_TEXTAREA;
    area.name = scan.name;
    if (!value.empty()) area.value = std::string_view(value);
    area.ref = scan.formIndex;
    area.on = 1;
    HtmlAppendElement(area);
    return close ? close + 11 : content;
}

const char* Meta(HtmlScan& scan)
{
    // The first refresh with a content attribute wins. It is only remembered here; FlushAtEnd
    // appends it after all other elements.
    if (!scan.tagEnd || scan.refresh) return nullptr;
    if (Text equiv = Attribute(scan, "http-equiv"); equiv && EqualsIgnoringCase(*equiv, "refresh"))
        scan.refresh = Attribute(scan, "content");
    return scan.AfterTag();
}

const char* FeedLink(HtmlScan& scan)
{
    if (!scan.tagEnd) return nullptr;
    Text type = Attribute(scan, "type");
    if (!type
        || !(EqualsIgnoringCase(*type, "application/rss+xml")
            || EqualsIgnoringCase(*type, "application/atom+xml")))
        return scan.AfterTag();
    Text title = Attribute(scan, "title");
    Text href = Attribute(scan, "href");
    if (title && href) {
        NewElement feed;
        feed.type = PE_FEED_LINK;
        feed.text = title;
        feed.href = href;
        feed.on = 1;
        HtmlAppendElement(feed);
    }
    return scan.AfterTag();
}

struct TagHandler {
    std::string_view prefix; // in upper case
    const char* (*handle)(HtmlScan&); // null when the tag does not qualify
};

// Rows are tried from the top, and a null result moves on to later rows. The trailing space in a
// prefix keeps longer names out: FRAMESET does not match the FRAME row, nor BASEFONT the BASE row.
constexpr TagHandler kTagHandlers[] = {
    { "<A ", Anchor },
    { "<H", Heading },
    { "</H", HeadingEnd },
    { "<P>", Paragraph },
    { "</P>", ParagraphEnd },
    { "<TITLE>", Title },
    { "<BASE ", Base },
    { "<FRAME ", SkipBlock<&HtmlScan::frameEnd, 8> },
    { "<IFRAME ", SkipBlock<&HtmlScan::iframeEnd, 9> },
    { "<IMG", Image },
    { "<SCRIPT", SkipBlock<&HtmlScan::scriptEnd, 9> },
    { "<STYLE", SkipBlock<&HtmlScan::styleEnd, 8> },
    { "<!--", Comment },
    { "<FORM", Form },
    { "</FORM>", FormEnd },
    { "<INPUT", Input },
    { "<SELECT", Select },
    { "</SELECT>", SelectEnd },
    { "<OPTION", Option },
    { "</OPTION>", OptionEnd },
    { "<TEXTAREA", TextArea },
    { "<META", Meta },
    { "<LINK", FeedLink },
};

} // namespace

const char* HandleTag(HtmlScan& scan)
{
    // tagEnd is set first, since the attributes below and many handlers test it; with no closing
    // bracket ahead, the tag counts as having no name or id.
    scan.tagEnd = scan.tagClose.Find(scan.tag, scan.end);
    FoldHead(scan);
    scan.name = scan.tagEnd ? Attribute(scan, "name") : std::nullopt;
    scan.id = scan.tagEnd ? Attribute(scan, "id") : std::nullopt;
    // The flush has to precede the handler: text before the tag gets the flags in force until now,
    // and elements the handler appends come after it.
    if (EndsPendingText(scan)) FlushPending(scan);
    for (const TagHandler& handler : kTagHandlers) {
        if (!HasPrefix(scan.head, handler.prefix)) continue;
        if (const char* next = handler.handle(scan)) return next;
    }
    return scan.AfterTag(); // any other tag is dropped
}

} // namespace htmltext
