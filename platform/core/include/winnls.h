// Character types and lead bytes of the device's national-language support, for the system's
// multibyte code page (CP932) and its default locale.
#pragma once

#include "windows.h"

using LCID = DWORD;

#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u

#define CT_CTYPE1 0x0001u
#define CT_CTYPE2 0x0002u
#define CT_CTYPE3 0x0004u

#define C3_HALFWIDTH 0x0040u
#define C3_FULLWIDTH 0x0080u

#define ERROR_INVALID_FLAGS 1004L

// The third type set (CT_CTYPE3) of count characters (-1: through the terminating zero) into
// charType, one word a character. Only the width flags are given: C3_HALFWIDTH for ASCII
// (U+0000 to U+007F) and the half-width katakana U+FF61 to U+FF9F, C3_FULLWIDTH for every
// other character, as the default locale classifies the characters of a CP932 text. Another
// type set fails with ERROR_INVALID_FLAGS, null pointers or a count of 0 with
// ERROR_INVALID_PARAMETER. The locale is not looked at.
BOOL GetStringTypeExW(LCID locale, DWORD infoType, LPCWSTR src, int count, WORD* charType);

// True when the byte starts a two-byte character of the system's code page (Shift-JIS).
BOOL IsDBCSLeadByte(BYTE testChar);
