// The form parser and encoder on arbitrary Shift_JIS bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "HtmlForm.h"
#include "PageText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString html = tomeport::ReplyText(std::string_view(reinterpret_cast<const char*>(data), size));
    tomeport::HtmlForm form;
    tomeport::ParseHtmlForm(form, html, u"https://lib.example/tomeport/library/search/a.html");
    CString label;
    for (int submit = -1; submit <= static_cast<int>(form.fields.size()); ++submit)
        tomeport::EncodeHtmlForm(form, submit, label);
    // Every field's text as a value of its own.
    for (tomeport::FormField& field : form.fields) {
        field.name = u"n";
        field.value = html;
    }
    tomeport::EncodeHtmlForm(form, 0, label);
    return 0;
}
