// The sixteen compass-point names, north first, clockwise.
#pragma once

extern const char16_t* const DirectionNames[16];

// The name of the 45-degree sector around an azimuth (1/100 degree clockwise from north);
// only the eight even entries of the table are reached.
const char16_t* CompassPointName(int azimuth);

// The direction said with a distance in whole metres: none for 0 m, which has no direction.
inline const char16_t* DirectionWith(int metres, const char16_t* direction)
{
    return metres == 0 ? u"" : direction;
}
