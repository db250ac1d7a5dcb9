// One area of the second radio service: its display name, the area and API key as the
// configuration gives them (kept, not used), the area code that the programme-guide addresses
// carry, and the HLS playlist addresses of its first, second and FM station.
#pragma once

#include "afx.h"

struct AreaStreams {
    CString areajp;
    CString area;
    CString apikey;
    CString areakey;
    CString r1hls;
    CString r2hls;
    CString fmhls;
};
