// FindForm and ParseForm on page text (Shift-JIS bytes, as a page arrives).
#include <cstddef>
#include <cstdint>
#include <string>

#include "HtmlForm.h"
#include "codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString page(MbToWide(std::string(reinterpret_cast<const char*>(data), size), 932));
    const CString base(u"http://127.0.0.1/transit/");
    transit::FindForm(page, CString(), u"fm_nori", base);
    // The whole input is also read as one form, so the scanner runs even when no form named
    // "fm_nori" is found.
    HtmlForm read = transit::ParseForm(page, base);
    transit::LabelDateTimeLists(read);
    for (int i = 0; i < static_cast<int>(read.Fields.size()); ++i)
        transit::IsSkippedField(read, i);
    // The calls use the first field's name, which an empty list does not have; neither changes
    // names, so the reference stays good.
    if (!read.Fields.empty()) {
        transit::SelectOption(read, read.Fields[0].Name, 1);
        transit::SetChecked(read, read.Fields[0].Name, 0);
    }
    return 0;
}
