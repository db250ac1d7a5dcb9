// The spoken names of the pedestrian map's link kinds.
#include "MainFrame.h"

#include "Vocabulary.h"

// The ten-thousands digit picks the family and the last two digits the kind within it; direction
// chooses among three wordings in the first family. An unknown code gives an empty string.
CString CMainFrame::GetLinkKindName(int code, int direction)
{
    if (direction < 0 || direction > 2) return CString();
    const int kind = code % 100;
    if (code >= 10000 && code <= 19999) {
        // A facility wins over the kind: 10305 gives 10305 / 100 - 100 = 3, so facility 3 is named
        // and kind 5 is ignored.
        const int facility = code / 100 - 100;
        if (facility >= 1 && facility <= 6) return CString(WalkwayFacilityNames[facility][direction]);
        if (kind >= 2 && kind <= 10) return CString(WalkwayKindNames[kind][direction]);
        static const char16_t* const kSidewalk[3] = { u"歩道", u"歩道(上り)", u"歩道(下り)" };
        return CString(kSidewalk[direction]);
    }
    if (code >= 20000 && code <= 29999 && kind >= 1 && kind <= 7) return CString(StationGateNames[kind]);
    if (code >= 30000 && code <= 39999 && kind >= 1 && kind <= 3) return CString(SidewalkNames[kind]);
    return CString();
}
