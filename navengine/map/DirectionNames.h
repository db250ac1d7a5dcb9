// The sixteen compass-point names, north first, clockwise.
#pragma once

extern const char16_t* const DirectionNames[16];

// The name of the 45-degree sector around an azimuth (1/100 degree clockwise from north);
// only the eight even entries of the table are reached.
const char16_t* CompassPointName(int azimuth);
