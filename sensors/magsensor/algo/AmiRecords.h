// Records that cross the compass algorithm's boundary: the chip's raw sample,
// the parameter block the host loads and stores, and the per-sample result.
#pragma once

#include <cstddef>
#include <cstdint>

// One raw chip sample: 12-bit magnetic counts (mid-scale 2048), acceleration
// counts and a temperature channel that CompassAlgo_Process rewrites.
struct AmiRawSample {
    uint16_t mag[3];
    uint16_t acc[3];
    uint16_t temperature;
};
static_assert(sizeof(AmiRawSample) == 14);

// The learned-offset part of the parameter block (bytes 92-103).
struct AmiOffsetRecord {
    int16_t mag[3]; // field units of 0.1 uT
    int16_t acc[3]; // 1/1000 g
};
static_assert(sizeof(AmiOffsetRecord) == 12);

// The 108-byte parameter block, little-endian as stored in the parameter file.
struct AmiParam {
    int16_t magSensitivity[3]; // counts per 1000 field units
    int16_t magGain[3]; // 1/1000; 0 reads as 1000
    int16_t magRawZero[3]; // counts
    int16_t magInterference[6]; // 127 + k (k in 1/1000): y<-x, z<-x, x<-y, z<-y, x<-z, y<-z
    int16_t accSensitivity[3];
    int16_t accRawZero[3];
    int16_t accSkew; // 1/1000
    uint8_t chipData[48]; // the chip's own block, passed through unread
    AmiOffsetRecord learned;
    uint8_t magAxisMap; // bits 5-4 source of x, 3-2 of y, 1-0 of z
    uint8_t magAxisSigns; // bit 2 x, bit 1 y, bit 0 z; set keeps the sign
    uint8_t accAxisMap;
    uint8_t accAxisSigns;
};
static_assert(sizeof(AmiParam) == 108);
static_assert(offsetof(AmiParam, magGain) == 6);
static_assert(offsetof(AmiParam, magRawZero) == 12);
static_assert(offsetof(AmiParam, magInterference) == 18);
static_assert(offsetof(AmiParam, accSensitivity) == 30);
static_assert(offsetof(AmiParam, accRawZero) == 36);
static_assert(offsetof(AmiParam, accSkew) == 42);
static_assert(offsetof(AmiParam, chipData) == 44);
static_assert(offsetof(AmiParam, learned) == 92);
static_assert(offsetof(AmiParam, magAxisMap) == 104);

// Result of one sample. The record is zero-filled before it is written, so the
// padding after each 8-bit field is zero too.
struct AmiResult {
    double pitch; // degrees
    double roll;
    double azimuth; // 0..360 plus the field model's declination
    uint8_t attitudeGrade; // 0..3
    double xTilt; // -180..180
    double yTilt;
    double levelAzimuth; // 0..360
    double smoothedAcc[3]; // 1/1000 g (m/s^2 once handed out)
    uint8_t accStatus; // always 3
    double correctedAcc[3]; // 1/1000 g
    double smoothedMag[3]; // 0.1 uT (uT, opposite sign, once handed out)
    uint8_t magGrade;
    double correctedMag[3]; // 0.1 uT
};

// Receives a copy of the parameter block; the result is ignored.
using AmiParamCallback = int (*)(AmiParam* param);
using AmiResultCallback = int (*)(const AmiResult* result);
