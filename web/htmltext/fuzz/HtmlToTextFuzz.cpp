// libFuzzer entry for the HTML-to-text converter on arbitrary bytes: the page and the plain
// text conversions, each walked by index as the browser does.
#include "HtmlText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void Walk(const PageElement* head)
{
    int count = HtmlGetElementCount();
    const PageElement* e = head;
    for (int i = 0; i < count; ++i, e = e->next)
        if (HtmlGetElement(i) != e || (i > 0 && e->prev != HtmlGetElement(i - 1))) std::abort();
    if (e || HtmlGetElement(count)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<char[]> text(new char[size + 1]); // exact: a read past the zero shows
    std::memcpy(text.get(), data, size);
    text[size] = 0;
    Walk(HtmlToText(text.get()));
    Walk(TextToElements(text.get()));
    HtmlFreeElements();
    return 0;
}
