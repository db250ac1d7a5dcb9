/*
 * Finds a substring by wrapping both terminated strings in views and turning the found offset into
 * a pointer.
 */
#include "FindWideString.h"

#include <string_view>

const char16_t* FindWideString(const char16_t* text, const char16_t* needle)
{
    if (!text) return nullptr;
    if (!needle || !*needle) return text;
    const std::u16string_view haystack(text);
    const std::size_t at = haystack.find(std::u16string_view(needle));
    return at == std::u16string_view::npos ? nullptr : text + at;
}
