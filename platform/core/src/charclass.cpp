// Character classes: the width flags of GetStringTypeExW, Shift-JIS lead bytes, and the C run
// time's letter and digit classes in the C.UTF-8 locale.
#include "tivwctype.h"
#include "windows.h"
#include "winnls.h"

#include <cwctype>
#include <locale.h>

namespace {

bool IsHalfWidth(char16_t c)
{
    return c <= 0x7F || (c >= 0xFF61 && c <= 0xFF9F);
}

// The classification locale, made once for the process and kept to its end. Without C.UTF-8
// (a C library that lacks it) the C locale's classes stand in.
locale_t ClassLocale()
{
    static const locale_t locale = [] {
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return utf8 ? utf8 : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

BOOL GetStringTypeExW(LCID, DWORD infoType, LPCWSTR src, int count, WORD* charType)
{
    if (!src || !charType || count == 0 || count < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (infoType != CT_CTYPE3) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    const bool throughZero = count == -1;
    for (int i = 0; throughZero || i < count; ++i) {
        charType[i] = IsHalfWidth(src[i]) ? C3_HALFWIDTH : C3_FULLWIDTH;
        if (throughZero && src[i] == 0) break;
    }
    return TRUE;
}

BOOL IsDBCSLeadByte(BYTE testChar)
{
    return (testChar >= 0x81 && testChar <= 0x9F) || (testChar >= 0xE0 && testChar <= 0xFC);
}

int iswalpha(char16_t c)
{
    const locale_t locale = ClassLocale();
    return !IsSurrogate(c) && locale && iswalpha_l(static_cast<wint_t>(c), locale) ? 1 : 0;
}

int iswdigit(char16_t c)
{
    const locale_t locale = ClassLocale();
    return !IsSurrogate(c) && locale && iswdigit_l(static_cast<wint_t>(c), locale) ? 1 : 0;
}
