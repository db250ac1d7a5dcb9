// The entity table's rows replaced in turn over the whole text, in the library's order (quot,
// amp, then the rest): the literal form of what ReplaceEntities does in one pass, for its
// tests and its benchmark.
#pragma once

#include "HtmlEntities.h"
#include "afx.h"

inline CString ReplaceEntitiesRowByRow(const CString& text)
{
    CString out = text;
    out.Replace(g_HtmlEntities[0].name, CString(g_HtmlEntities[0].code));
    out.Replace(g_HtmlEntities[kHtmlEntityCount - 1].name, CString(g_HtmlEntities[kHtmlEntityCount - 1].code));
    for (int i = 1; i < kHtmlEntityCount - 1; ++i)
        out.Replace(g_HtmlEntities[i].name, CString(g_HtmlEntities[i].code));
    return out;
}
