// The built-in receiver's record (Satfix's GpsData) as the serial reader's fix, for the
// programs that take a fix from either.
#pragma once

#include "GpsData.h"
#include "NmeaFix.h"

namespace serialgps {

inline NmeaFix FixOfGpsData(const GpsData& data)
{
    NmeaFix fix {};
    fix.Latitude = data.latitude;
    fix.Longitude = data.longitude;
    fix.Altitude = data.altitude;
    fix.Pdop = data.pdop;
    fix.Hdop = data.hdop;
    fix.Vdop = data.vdop;
    fix.Speed = data.speed;
    fix.SatellitesUsed = data.satellitesUsed;
    fix.FixQuality = data.fixQuality;
    fix.MaxElevation = data.maxElevation;
    fix.HighSatellites = data.highSatellites;
    for (int i = 0; i < 32; ++i)
        fix.Prns[i] = data.prns[i];
    return fix;
}

} // namespace serialgps
