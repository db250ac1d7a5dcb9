// Substring search on NUL-terminated wide strings.
#pragma once

// The first occurrence of needle in text; text itself when needle is empty or null; null
// when there is none or text is null. Reads only up to the terminators.
const char16_t* FindWideString(const char16_t* text, const char16_t* needle);
