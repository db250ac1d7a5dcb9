// The HTML-to-text converter: one Shift-JIS page in, a flat ordered list of text, link,
// heading, form and navigation elements out, which the web programs read one element at a
// time in speech and braille.
//
// The converter keeps module-level state (the element list of the last page converted, its
// title and its base URL) and is used from one thread; conversions must not overlap.
// Texts are zero-terminated Shift-JIS byte strings exactly as the page wrote them: character
// references stay undecoded (the code that shows a text decodes them, DecodeHtmlEntities).
#pragma once

#include <cstdint>

// Element type codes. The low byte of a text element may carry PE_LINK, a PE_HEADING level
// and PE_PARAGRAPH together (a link inside a level-2 heading is 0x32). Form fields are told
// apart by type & PE_FIELD_MASK; PE_DEFAULT_SUBMIT marks the first submit or image button of
// each form. Elements with PE_HIDDEN are not shown as lines of the page: they serve
// navigation and form submission.
enum PageElementType : std::int32_t {
    PE_TEXT = 0x0,
    PE_LINK = 0x10,
    PE_HEADING = 0x20, // plus the level 1 to 6
    PE_PARAGRAPH = 0x40,
    PE_INPUT_TEXT = 0x1000,
    PE_INPUT_PASSWORD = 0x2000,
    PE_INPUT_SUBMIT = 0x3000,
    PE_INPUT_RESET = 0x4000,
    PE_INPUT_BUTTON = 0x10005000,
    PE_INPUT_RADIO = 0x6000,
    PE_INPUT_CHECKBOX = 0x7000,
    PE_INPUT_FILE = 0x8000,
    PE_INPUT_IMAGE = 0x9000,
    PE_INPUT_HIDDEN = 0x1000A000,
    PE_SELECT = 0xB000,
    PE_OPTION = 0x1000C000,
    PE_TEXTAREA = 0xD000,
    PE_FORM_GET = 0x10000100,
    PE_FORM_POST = 0x10000200,
    PE_FORM_END = 0x10000300,
    PE_FEED_LINK = 0x10100000,
    PE_ANCHOR = 0x30000000,
    PE_REFRESH = 0x50000000,
    PE_DEFAULT_SUBMIT = 0x10000,
    PE_HIDDEN = 0x10000000,
    PE_FIELD_MASK = 0x1000F000,
};

// One element of a converted page, a node of a doubly linked list. The converter allocates
// the node and its texts with HtmlMalloc (HtmlString.h); a caller that replaces a text (a
// form field's value) frees the old one with HtmlFreeMem and stores a new HtmlMalloc text.
// Absent texts are null.
struct PageElement {
    std::int32_t type; // PageElementType code with its flags
    char* text; // what is shown and spoken: text chunk, link text, image alternative
                // text, check box, radio button or option label, feed title
    char* href; // link target; a feed link's URL; a refresh element's raw content
    char* name; // name attribute; an option carries its select list's name
    char* value; // field value; a form start's action; a jump target's id
    char* initialValue; // value when the page was converted; form reset restores it
    std::int32_t reserved; // always 0
    std::int32_t ref; // fields, select lists, options and form ends: index of their
                      // form start; links: 0 ordinary, 1 sound file, 2 fragment of
                      // this page; otherwise 0
    std::int32_t textLength; // text chunks: bytes of the text run they were cut from (every
                             // sentence of a run carries the run's length); image alternative
                             // texts: their length; otherwise 0
    std::int32_t on; // 1 for text, password, file and hidden fields, text areas,
                     // checked check boxes and radio buttons, selected options and
                     // feed links; otherwise 0
    std::int32_t initialOn; // on when the page was converted; form reset restores it
    PageElement* next;
    PageElement* prev;
};

// Converts a zero-terminated Shift-JIS page. Frees the previous list, title and base URL
// first. Returns the head of the new list (null for an empty page), or null when `page` is
// null or the working buffers cannot be allocated. Never fails otherwise: any bytes give a
// list; an element or a tag that cannot be allocated is left out.
PageElement* HtmlToText(const char* page);

// Makes a plain text into a list: one PE_TEXT element per non-empty line (lines end at CR
// and at LF; tabs are dropped and runs of spaces shortened to one). Frees the previous
// list, title and base URL first; null for a null text.
PageElement* TextToElements(const char* text);

// The current list, read by index in constant time: the element count; the element at a
// 0-based index (the head for an index of 0 or less, null past the end); the head.
// Elements stay valid until the next conversion or HtmlFreeElements.
int HtmlGetElementCount();
PageElement* HtmlGetElement(int index);
PageElement* HtmlGetElements();

// The last converted page's title (its last TITLE element's text, undecoded) and base URL
// (the href of its last BASE element); null when the page had none. Owned by the converter.
const char* HtmlGetTitle();
const char* HtmlGetBaseUrl();

// Frees every element with its texts, the title and the base URL. Harmless when empty.
void HtmlFreeElements();
