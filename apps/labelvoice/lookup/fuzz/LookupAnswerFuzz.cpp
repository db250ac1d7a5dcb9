// The product query's answer parser on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "LookupAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    labelvoice::LookupResult result = labelvoice::ParseLookupAnswer(bytes);
    // A failed answer shows nothing.
    if (result.result != 0 && (!result.summary.IsEmpty() || !result.details.IsEmpty())) __builtin_trap();
    labelvoice::ScanProductFields(CString(u"<a>x<b>y</b></a><c/>"));
    return 0;
}
