// libFuzzer entry for the URL parser: the input, read as UTF-16, is a URL.
#include "afxinet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string url(size / 2, u'\0');
    if (!url.empty()) std::memcpy(url.data(), data, url.size() * 2);
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    if (AfxParseURL(url.c_str(), service, server, object, port)) {
        if (server.IsEmpty() || object.GetAt(0) != u'/') std::abort();
    }
    return 0;
}
