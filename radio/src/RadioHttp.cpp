/*
 * Builds the options for one radio HTTP request: only the caller's headers, the body in memory, no
 * shared cookies, and log text masked.
 */
#include "RadioHttp.h"

#include "RadioText.h"

namespace radio {

namespace {
CString MaskForLog(const CString& text)
{
    return MaskCredentials(text);
}
} // namespace

HttpRequestOptions HttpClientOptions(bool postUtf8, LPCWSTR headerBlock)
{
    HttpRequestOptions options;
    options.acceptAnyType = false;
    options.ownHeaders = true;
    // A null block becomes an empty one, so a caller without headers passes nullptr.
    options.headers = headerBlock ? headerBlock : u"";
    options.memoryOnly = true;
    options.stepTimeout = kStepTimeoutMs;
    options.postUtf8 = postUtf8;
    options.keepRawHeaders = true;
    options.headerFailureLog = kHeaderFailureLog;
    options.maskForLog = &MaskForLog;
    options.sharedCookies = false;
    return options;
}

} // namespace radio
