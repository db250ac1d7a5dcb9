/*
 * Walks the playlist line by line from the segment taken last to the next complete segment line.
 */
#include "Playlist.h"

namespace skytuner {

bool FindNextSegment(const CString& playlist, const CString& last, CString& next)
{
    const int at = playlist.Find(last);
    int lineFeed = playlist.Find(u'\n', at + 1);
    while (lineFeed >= 0) {
        const int start = lineFeed + 1;
        const int end = playlist.Find(u'\n', start);
        if (end < 0) return false;
        CString line = playlist.Mid(start, end - start);
        // Also takes off the carriage return of a CR LF line end, which would otherwise make a
        // blank line look filled.
        line.TrimRight();
        if (!line.IsEmpty() && line[0] != u'#') {
            next = line;
            return true;
        }
        lineFeed = end;
    }
    return false;
}

} // namespace skytuner
