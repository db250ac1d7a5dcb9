// libFuzzer entry for the text helpers fed by servers: the input, read as UTF-16, is
// decoded as HTML and made a plain download name.
#include "DownloadFileName.h"
#include "HtmlEntities.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
    CString decoded = DecodeHtmlEntities(CString(text));
    // Decoding never lengthens the text by more than one unit per input unit.
    if (decoded.GetLength() > static_cast<int>(text.size()) * 2) std::abort();
    CString name = MakePlainFileName(CString(text));
    if (name.FindOneOf(u"/\\:") >= 0 || name.GetAt(0) == u'.') std::abort();
    return 0;
}
