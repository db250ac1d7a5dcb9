// BrailleGaiji.txt on arbitrary bytes, then the filters with that list over the same bytes as
// text, under every option.
#include "EntryFilters.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto list = wordbook::ParseGaijiReplacements(bytes);
    const CString text(MbToWide(bytes, CP_ACP));
    for (int bits = 0; bits < 32; ++bits) {
        wordbook::DisplayOptions options;
        options.LinkVisible = bits & 1;
        options.PhSignsVisible = bits & 2;
        options.SyllableVisible = bits & 4;
        options.GaijiReplace = bits & 8;
        options.GaijiVisible = bits & 16;
        wordbook::FilterEntryText(text, options, list);
    }
    return 0;
}
