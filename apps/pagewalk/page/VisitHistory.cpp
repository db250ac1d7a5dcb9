/*
 * Keeps a fixed array of visits ordered by shifting items down and writing the newest at index 0.
 */
#include "VisitHistory.h"

namespace pagewalk {

CString TitleForSettings(const CString& title)
{
    CString out = title;
    for (int i = 0; i < out.GetLength(); ++i)
        if (out[i] < 0x20 || out[i] == 0x7F) out.SetAt(i, u' ');
    return out;
}

void RecordVisit(ListItem (&history)[kHistorySize], const CString& url, const CString& title)
{
    int n = 0;
    // Stopping at 9 makes the last item the one overwritten when none matches.
    while (n < kHistorySize - 1 && history[n].url != url)
        ++n;
    for (int i = n; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = ListItem { TitleForSettings(title), url, 0 };
}

} // namespace pagewalk
