#include "MetaRefresh.h"

#include "HtmlEntities.h"

namespace pagewalk {

namespace {

bool DelayIsValid(const CString& content, int semicolon)
{
    for (int i = 0; i < semicolon; ++i)
        if (content[i] < u'0' || content[i] > u'9') return false;
    return true;
}

// The text from q to the closing quote (or the end) when it opens with one, else to the end.
CString TargetFrom(const CString& content, int q)
{
    char16_t open = content[q];
    if (open != u'\'' && open != u'"') return content.Mid(q);
    int close = content.Find(open, q + 1);
    return close < 0 ? content.Mid(q + 1) : content.Mid(q + 1, close - q - 1);
}

} // namespace

CString RefreshTarget(const CString& rawContent)
{
    CString content = DecodeHtmlEntities(rawContent);
    content.Trim(u"\r\n");
    int semicolon = content.Find(u';');
    if (semicolon < 0 || !DelayIsValid(content, semicolon)) return CString();
    CString upper = content;
    upper.MakeUpper();
    int u = upper.Find(u"URL=", semicolon);
    if (u < 0) return CString();
    return TargetFrom(content, u + 4);
}

} // namespace pagewalk
