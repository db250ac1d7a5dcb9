// Internals of the WinInet stand-in.
#pragma once

#include "wininet.h"

#include <curl/curl.h>

#include "replyheaders.h"

namespace tiv::wininet {

// The WinInet code for a failed curl transfer; verifyResult is OpenSSL's chain result.
DWORD MapCurlError(CURLcode code, long verifyResult);

} // namespace tiv::wininet
