// Internal: the converter's module state (the element list with its tail and index, the
// page title and base URL) and the element append rules.
#pragma once

#include "HtmlText.h"
#include "HtmlView.h"

#include <cstdint>
#include <vector>

namespace htmltext {

// The fields of a new element; texts are copied.
struct NewElement {
    std::int32_t type = PE_TEXT;
    Text text, href, name, value;
    std::int32_t ref = 0;
    std::int32_t textLength = 0;
    std::int32_t on = 0;
};

class ElementList {
public:
    // Appends at the tail. The text loses its leading ASCII spaces, a text that is then one
    // ideographic space becomes empty, and an empty text is stored as null; value and on
    // are also kept as the initial ones. False (nothing appended) when memory runs out.
    bool Append(const NewElement& element);
    // Appends the text cut after every ideographic full stop, each piece (full stop
    // included) an element with the same other fields; a blank remainder makes none.
    void AppendSentences(const NewElement& element);

    PageElement* Head() const { return m_head; }
    PageElement* Last() const { return m_tail; }
    int Count() const { return static_cast<int>(m_index.size()); }
    PageElement* At(int index) const;

    const char* Title() const { return m_title; }
    const char* BaseUrl() const { return m_baseUrl; }
    // Replace the title or base URL by a copy of the text (null when absent).
    void SetTitle(Text title);
    void SetBaseUrl(Text url);

    // Frees every element with its texts, the title and the base URL.
    void Clear();

private:
    PageElement* m_head = nullptr;
    PageElement* m_tail = nullptr;
    std::vector<PageElement*> m_index;
    char* m_title = nullptr;
    char* m_baseUrl = nullptr;
};

// The one list of the module.
ElementList& Elements();

// Append to the module's list (ElementList::Append and AppendSentences).
bool HtmlAppendElement(const NewElement& element);
void HtmlAppendSentences(const NewElement& element);

// Frees one element and its texts.
void FreeElement(PageElement* element);

} // namespace htmltext
