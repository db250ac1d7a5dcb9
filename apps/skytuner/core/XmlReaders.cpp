/*
 * Finds an element by searching for its opening tag and then for the next closing tag of that
 * name. Both readers share FindOpeningTag and take a "/" right before the ">" as self-closing.
 * Elements of the same name are not paired when nested: the first closing tag ends the outer one.
 */
#include "XmlReaders.h"

namespace skytuner {

namespace {

// "/" is not in the set, so "<data/>" is passed over while "<data />" is found.
bool EndsName(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'>';
}

// The "<" of the next opening tag of the name, and where the name ends.
int FindOpeningTag(const CString& text, const CString& tag, int from, int& nameEnd)
{
    const CString pattern = u"<" + tag;
    // A longer name is skipped by searching on from nameEnd: "<data" also matches in "<database>",
    // but the "b" after it does not end the name.
    for (int at = text.Find(pattern, from); at >= 0; at = text.Find(pattern, nameEnd)) {
        nameEnd = at + pattern.GetLength();
        if (EndsName(text.GetAt(nameEnd))) return at;
    }
    return -1;
}

} // namespace

int FindXmlElement(const CString& text, const CString& tag, int from, int& end)
{
    end = -1;
    int nameEnd = 0;
    const int at = FindOpeningTag(text, tag, from < 0 ? 0 : from, nameEnd);
    if (at < 0) return -1;
    const int close = text.Find(u'>', nameEnd);
    if (close < 0) return at;
    if (text.GetAt(close - 1) == u'/') {
        end = close + 1;
        return at;
    }
    const CString closingTag = u"</" + tag + u">";
    const int closing = text.Find(closingTag, close + 1);
    if (closing >= 0) end = closing + closingTag.GetLength();
    return at;
}

CString GetXmlChildText(const CString& text, const CString& tag, int from, int limit)
{
    int nameEnd = 0;
    const int at = FindOpeningTag(text, tag, from < 0 ? 0 : from, nameEnd);
    if (at < 0 || (limit >= 0 && nameEnd > limit)) return CString();
    const int close = text.Find(u'>', nameEnd);
    if (close < 0 || text.GetAt(close - 1) == u'/') return CString();
    const int closing = text.Find(u"</" + tag + u">", close + 1);
    if (closing < 0 || (limit >= 0 && closing > limit)) return CString();
    return text.Mid(close + 1, closing - close - 1);
}

} // namespace skytuner
