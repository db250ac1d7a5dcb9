// Conversions of the text tests, which write their cases in UTF-8.
#pragma once

#include <string>

#include "afxstr.h"
#include "codepage.h"

namespace wordbooktext {

inline CString Wide(const std::string& utf8)
{
    return CString(MbToWide(utf8, CP_UTF8));
}

inline std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

// Shift-JIS, as the engine and the dictionaries write text.
inline std::string Sjis(const std::string& utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), CP_ACP);
}

} // namespace wordbooktext
