/*
 * Removes everything between angle brackets, and treats a lone bracket as a tag cut off at the
 * text's edge.
 */
#include "StripTags.h"

#include <string>

CString StripTags(const CString& text)
{
    std::u16string s(text.str());
    // Each pass erases at least one bracket, so the loop ends. "a<b>c" gives "ac", "b>c" gives "c"
    // and "a<b" gives "a".
    for (;;) {
        const std::size_t open = s.find(u'<');
        const std::size_t close = s.find(u'>');
        if (open == std::u16string::npos && close == std::u16string::npos) break;
        if (close == std::u16string::npos)
            s.erase(open);
        else if (open == std::u16string::npos || close < open)
            s.erase(0, close + 1);
        else
            s.erase(open, close - open + 1);
    }
    return CString(s);
}
