// The radio players' HTTP client: the kit's client with the players' options.
#pragma once

#include "HttpRequest.h"

namespace radio {

// Where the client notes a response whose raw header block could not be read.
inline constexpr const char16_t* kHeaderFailureLog = u"\\flashdisk\\program\\debug_AirtunerHeader.txt";
inline constexpr DWORD kStepTimeoutMs = 10000;

// Every body in memory, no accepted-types list, 10,000 ms per step at most, the raw header
// block kept, the caller's header lines (none when headerBlock is null) on every GET and POST
// and no others, only the cookies those lines name, and a POST body in UTF-8 (postUtf8) or in
// the system code page. Log lines go through MaskCredentials.
HttpRequestOptions HttpClientOptions(bool postUtf8, LPCWSTR headerBlock);

} // namespace radio
