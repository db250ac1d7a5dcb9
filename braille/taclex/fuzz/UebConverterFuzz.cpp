// libFuzzer entry for the EBAE-to-UEB rewriting: the first byte picks the dictionary kind, the
// rest is an entry body (one cell a byte). The entry conversion must end with no blank at its
// end, and both chains must take the same bytes as a run.
#include "UebConverter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::u16string cells(data + 1, data + size);
    const CString text(cells);
    const taclex::UebConverter ueb;
    using Conversion = CString (taclex::UebConverter::*)(const CString&) const;
    const Conversion convert[] = {
        &taclex::UebConverter::ConvertEntryKind1,
        &taclex::UebConverter::ConvertEntryKind2,
        &taclex::UebConverter::ConvertEntryKind3,
    };
    const CString entry = (ueb.*convert[data[0] % 3])(text);
    if (entry.str().ends_with(u' ')) std::abort();
    ueb.ConvertRunBasic(text);
    ueb.ConvertRunFull(text);
    return 0;
}
