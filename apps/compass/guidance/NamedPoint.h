// A named position (WGS 84 degrees): a city of the city table, a point of a braille map's layer
// or of one of its cells. An empty name stands for a plain position.
#pragma once

#include "afxstr.h"

struct NamedPoint {
    CString name;
    double latitude = 0;
    double longitude = 0;
};
