/*
 * Reduces an offered path to a plain file name without folders or control characters.
 */
#include "DownloadFileName.h"

CString MakePlainFileName(const CString& offered)
{
    const std::u16string& text = offered.str();
    std::size_t cut = text.find_last_of(u"/\\:");
    std::u16string name = cut == std::u16string::npos ? text : text.substr(cut + 1);
    std::u16string out;
    out.reserve(name.size());
    for (char16_t c : name)
        if (c >= 0x20 && c != 0x7F) out += c;
    // Leading dots and blanks go, and trailing blanks too: "/x/ .a.txt " gives "a.txt".
    std::size_t start = out.find_first_not_of(u". ");
    if (start == std::u16string::npos) return CString();
    std::size_t end = out.find_last_not_of(u' ');
    return CString(out.substr(start, end - start + 1));
}
