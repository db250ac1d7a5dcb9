/*
 * Holds the compass names and picks one of eight by rounding an azimuth.
 */
#include "DirectionNames.h"

const char16_t* const DirectionNames[16] = { u"北", u"北北東", u"北東", u"東北東", u"東", u"東南東", u"南東",
    u"南南東", u"南", u"南南西", u"南西", u"西南西", u"西", u"西北西", u"北西", u"北北西" };

const char16_t* CompassPointName(int azimuth)
{
    // 33750 gives 30, then 32 and 16, which the mask wraps to 0, north.
    return DirectionNames[((azimuth / 1125 + 2) >> 1) & 0xE];
}
