/* The GPS record that Satfix fills from the receiver's NMEA stream and hands to its host with
 * GPP_GetData: 200 bytes, little-endian, laid out as the hosts read it. C and C++. */
#ifndef GPSDATA_H
#define GPSDATA_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GpsData {
    double latitude; /* degrees, north positive (GGA, RMC, GPP_InitLocation) */
    double longitude; /* degrees, east positive */
    double altitude; /* metres (GGA) */
    double pdop; /* GSA */
    double hdop; /* GGA (0 when empty), GSA */
    double vdop; /* GSA */
    uint8_t satellitesUsed; /* GGA, low 8 bits */
    uint8_t fixQuality; /* GGA; 0 at each start */
    uint8_t maxElevation; /* highest elevation of the used satellites, degrees (GSV) */
    uint8_t highSatellites; /* used satellites at 70 degrees or more (GSV) */
    int32_t prns[32]; /* used satellites in GSA order; entries beyond the count keep older values */
    int32_t course; /* true course over ground, 1/100 degree (VTG, RMC) */
    int32_t magneticCourse; /* 1/100 degree (VTG, RMC) */
    int32_t speed; /* 1/1000 km/h (VTG, RMC) */
    uint32_t sentenceMask; /* GpsSentence bits, only ever added; 0 at each start */
    uint8_t reserved[4];
} GpsData;

/* Bits of GpsData.sentenceMask: the sentences taken since the start. */
typedef enum GpsSentence {
    kGpsSentenceGga = 0x01,
    kGpsSentenceGsa = 0x04,
    kGpsSentenceGsv = 0x08,
    kGpsSentenceRmc = 0x10,
    kGpsSentenceVtg = 0x20
} GpsSentence;

/* The layout, checked where the compiler can (C11 and C++). */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
#ifndef __cplusplus
#include <assert.h>
#endif
static_assert(sizeof(GpsData) == 200, "GpsData is 200 bytes");
static_assert(offsetof(GpsData, latitude) == 0, "GpsData.latitude");
static_assert(offsetof(GpsData, longitude) == 8, "GpsData.longitude");
static_assert(offsetof(GpsData, altitude) == 16, "GpsData.altitude");
static_assert(offsetof(GpsData, pdop) == 24, "GpsData.pdop");
static_assert(offsetof(GpsData, hdop) == 32, "GpsData.hdop");
static_assert(offsetof(GpsData, vdop) == 40, "GpsData.vdop");
static_assert(offsetof(GpsData, satellitesUsed) == 48, "GpsData.satellitesUsed");
static_assert(offsetof(GpsData, fixQuality) == 49, "GpsData.fixQuality");
static_assert(offsetof(GpsData, maxElevation) == 50, "GpsData.maxElevation");
static_assert(offsetof(GpsData, highSatellites) == 51, "GpsData.highSatellites");
static_assert(offsetof(GpsData, prns) == 52, "GpsData.prns");
static_assert(offsetof(GpsData, course) == 180, "GpsData.course");
static_assert(offsetof(GpsData, magneticCourse) == 184, "GpsData.magneticCourse");
static_assert(offsetof(GpsData, speed) == 188, "GpsData.speed");
static_assert(offsetof(GpsData, sentenceMask) == 192, "GpsData.sentenceMask");
static_assert(offsetof(GpsData, reserved) == 196, "GpsData.reserved");
#endif

#ifdef __cplusplus
}
#endif

#endif /* GPSDATA_H */
