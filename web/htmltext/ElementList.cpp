// The converter's element list and the element accessors.
#include "ElementList.h"

#include "HtmlString.h"

#include <cstring>
#include <new>

namespace htmltext {

namespace {

constexpr std::string_view kIdeographicSpace = "\x81\x40";
constexpr std::string_view kIdeographicFullStop = "\x81\x42";

// The result views the caller's text, so it must be copied while that lives. Only a text of
// exactly one ideographic space is dropped; two of them stay.
Text ShownText(Text text)
{
    if (!text) return text;
    std::string_view shown = *text;
    while (!shown.empty() && shown.front() == ' ')
        shown.remove_prefix(1);
    if (shown.empty() || shown == kIdeographicSpace) return std::nullopt;
    return shown;
}

// Copies a text that may be absent; false when memory runs out.
bool CopyField(Text text, char*& field)
{
    // The field keeps the null it was given by the caller's memset.
    if (!text) return true;
    field = CopyText(*text);
    return field != nullptr;
}

} // namespace

// Does not unlink the element or take it out of the index. Fields may be null, which lets Append
// free a half-filled element.
void FreeElement(PageElement* element)
{
    HtmlFreeMem(element->text);
    HtmlFreeMem(element->href);
    HtmlFreeMem(element->name);
    HtmlFreeMem(element->value);
    HtmlFreeMem(element->initialValue);
    HtmlFreeMem(element);
}

bool ElementList::Append(const NewElement& fields)
{
    auto* element = static_cast<PageElement*>(HtmlMalloc(sizeof(PageElement)));
    if (!element) return false;
    std::memset(element, 0, sizeof *element);
    element->type = fields.type;
    element->ref = fields.ref;
    element->textLength = fields.textLength;
    element->on = element->initialOn = fields.on;
    // The first copy that fails stops the chain and leaves the later fields null. The value is
    // copied twice because each field is freed on its own.
    bool copied = CopyField(ShownText(fields.text), element->text) && CopyField(fields.href, element->href)
        && CopyField(fields.name, element->name) && CopyField(fields.value, element->value)
        && CopyField(fields.value, element->initialValue);
    try {
        // The index grows before the element is linked: if that throws, the list is still
        // untouched and the element can simply be freed.
        if (copied) m_index.push_back(element);
    } catch (const std::bad_alloc&) {
        copied = false;
    }
    if (!copied) {
        FreeElement(element);
        return false;
    }
    // Nothing from here on can fail, so list and index stay in step.
    element->prev = m_tail;
    if (m_tail)
        m_tail->next = element;
    else
        m_head = element;
    m_tail = element;
    return true;
}

void ElementList::AppendSentences(const NewElement& fields)
{
    std::string_view rest = fields.text.value_or(std::string_view());
    NewElement piece = fields;
    // Each full stop closes a piece: with "." for the ideographic one, "A.B.C" gives "A.", "B."
    // and, after the loop, "C".
    for (std::size_t stop; (stop = rest.find(kIdeographicFullStop)) != std::string_view::npos;) {
        piece.text = rest.substr(0, stop + kIdeographicFullStop.size());
        Append(piece);
        rest.remove_prefix(stop + kIdeographicFullStop.size());
    }
    if (!IsBlank(rest)) {
        piece.text = rest;
        Append(piece);
    }
}

PageElement* ElementList::At(int index) const
{
    // Zero and negative indexes give the first element, or null in an empty list; an index past
    // the end gives null.
    if (index <= 0) return m_head;
    return index < Count() ? m_index[index] : nullptr;
}

void ElementList::SetTitle(Text title)
{
    // The old title is freed before the copy is made, so the new text must not view it. A failed
    // copy leaves the title null.
    HtmlFreeMem(m_title);
    m_title = title ? CopyText(*title) : nullptr;
}

void ElementList::SetBaseUrl(Text url)
{
    HtmlFreeMem(m_baseUrl);
    m_baseUrl = url ? CopyText(*url) : nullptr;
}

void ElementList::Clear()
{
    for (PageElement* element = m_head; element;) {
        // Read before the element is freed, as the link lies inside it.
        PageElement* next = element->next;
        FreeElement(element);
        element = next;
    }
    m_head = m_tail = nullptr;
    // Element, title and base URL pointers handed out earlier are invalid after Clear.
    m_index.clear();
    SetTitle(std::nullopt);
    SetBaseUrl(std::nullopt);
}

ElementList& Elements()
{
    // Built on the first call. ElementList has no destructor, so its elements stay until Clear is
    // called.
    static ElementList list;
    return list;
}

bool HtmlAppendElement(const NewElement& element)
{
    return Elements().Append(element);
}

void HtmlAppendSentences(const NewElement& element)
{
    Elements().AppendSentences(element);
}

} // namespace htmltext

int HtmlGetElementCount()
{
    return htmltext::Elements().Count();
}

PageElement* HtmlGetElement(int index)
{
    return htmltext::Elements().At(index);
}

PageElement* HtmlGetElements()
{
    return htmltext::Elements().Head();
}

// The list owns the string; it holds until the title is set again or the list is cleared.
const char* HtmlGetTitle()
{
    return htmltext::Elements().Title();
}

const char* HtmlGetBaseUrl()
{
    return htmltext::Elements().BaseUrl();
}

void HtmlFreeElements()
{
    htmltext::Elements().Clear();
}
