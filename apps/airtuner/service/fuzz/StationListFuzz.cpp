// A station list through the XML readers and the entity decoding, from UTF-8 bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ServiceReplies.h"
#include "ServiceText.h"
#include "codepage.h"

// Turns the bytes into text, reads it as a station list in which no station may lack an id or
// name, then walks the url elements directly and reads an attribute from each one found.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CString body(MbToWide(bytes, CP_UTF8));
    for (const StationInfo& station : airtuner::ParseStationList(body))
        if (station.id.IsEmpty() || station.name.IsEmpty()) __builtin_trap();
    int position = 0;
    // GetXmlElement moves position on and sets it to -1 when nothing more is found, which ends the
    // walk.
    for (CString url = airtuner::GetXmlElement(body, u"url", &position); position >= 0;
         url = airtuner::GetXmlElement(body, u"url", &position))
        airtuner::GetXmlAttribute(url, u"areafree");
    return 0;
}
