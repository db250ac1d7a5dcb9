/*
 * Prints the element list that an earlier HtmlToText or TextToElements call left behind, so
 * DumpElements has to run before HtmlFreeElements.
 */
#include "ElementDump.h"

#include "HtmlText.h"
#include "JapaneseCharsets.h"
#include "codepage.h"

#include <cstdio>

namespace {

std::string Field(const char* text)
{
    // Goes through UTF-16, and keeps a null text apart from an empty one, which prints as nothing.
    return text ? WideToMb(MbToWide(text, CP_ACP), CP_UTF8) : "(null)";
}

} // namespace

std::string DumpElements()
{
    std::string out = "title\t" + Field(HtmlGetTitle()) + "\nbase\t" + Field(HtmlGetBaseUrl()) + "\n";
    for (int i = 0, count = HtmlGetElementCount(); i < count; ++i) {
        const PageElement* e = HtmlGetElement(i);
        char type[16];
        // Eight digits and the terminator fit the 16 bytes.
        std::snprintf(type, sizeof type, "%08X", static_cast<unsigned>(e->type));
        out += std::string(type) + "\t" + Field(e->text) + "\t" + Field(e->href) + "\t" + Field(e->name)
            + "\t" + Field(e->value) + "\t" + std::to_string(e->ref) + "\t" + std::to_string(e->on) + "\t"
            + std::to_string(e->textLength) + "\n";
    }
    return out;
}

std::string Utf8ToShiftJis(std::string_view utf8)
{
    return Utf16ToShiftJis(MbToWide(utf8, CP_UTF8));
}
