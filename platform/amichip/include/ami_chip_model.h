// Model of the 6-axis compass chip (3-axis magnetometer, 3-axis accelerometer)
// behind the "AMI1:" driver: from a known earth field, a device orientation, a
// hard-iron offset and per-axis gain errors it gives the raw counts the chip
// reports, and the calibration and data blocks the driver reads from it.
//
// Frames:
// - world: north, east, down; field in field units of 0.1 uT, acceleration in 1/1000 g;
// - device body: forward, right, down; orientation as heading (clockwise from
//   north), roll (right side down, about forward) and pitch (nose up, about the
//   rolled lateral axis), degrees, applied in that order, so the lateral axis
//   keeps the heading's direction in the horizontal plane;
// - chip axes: x = left, y = back, z = up, so a level chip reads +1000 on z and
//   the compass algorithm's azimuth equals the heading.
#pragma once

#include <array>
#include <cstdint>

namespace amichip {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct Orientation {
    double heading = 0;
    double pitch = 0;
    double roll = 0;
};

// The chip's calibration data (written to the 44-byte block the way the parameter
// block stores it) and its physical faults.
struct ChipConfig {
    int16_t magSensitivity[3] = { 1000, 1000, 1000 }; // counts per 1000 field units
    int16_t magGain[3] = { 1000, 1000, 1000 }; // 1/1000
    int16_t magRawZero[3] = { 2048, 2048, 2048 };
    int16_t magInterference[6] = {}; // k in 1/1000: y<-x, z<-x, x<-y, z<-y, x<-z, y<-z
    int16_t accSensitivity[3] = { 1000, 1000, 1000 }; // counts per 1000 (1/1000 g)
    int16_t accRawZero[3] = { 2048, 2048, 2048 };
    int16_t accSkew = 0; // 1/1000
    Vec3 magOffset; // hard-iron offset in chip axes, field units
    Vec3 magGainError { 1, 1, 1 }; // scale of each chip axis that the block does not know
    uint16_t temperatureRaw = 1000; // the seventh channel
};

// One sample as the compass algorithm sees it: magnetic counts 0..4095.
struct RawCounts {
    uint16_t mag[3];
    uint16_t acc[3];
    uint16_t temperature;
};

constexpr int kCalibrationBlockSize = 44;
constexpr int kDataBlockSize = 48;
constexpr int kSampleSize = 14;

class AmiChipModel {
public:
    AmiChipModel() = default;
    explicit AmiChipModel(const ChipConfig& config)
        : m_config(config)
    {
    }

    const ChipConfig& Config() const { return m_config; }
    void SetConfig(const ChipConfig& config) { m_config = config; }

    // Earth field in the world frame (north, east, down), field units.
    void SetField(const Vec3& worldField) { m_field = worldField; }
    // Field of the given total intensity, declination and inclination (degrees).
    void SetFieldByAngles(double intensity, double declination, double inclination);
    void SetOrientation(const Orientation& orientation) { m_orientation = orientation; }
    // Motion acceleration in the world frame (1/1000 g), added to gravity's reaction.
    void SetMotionAcceleration(const Vec3& worldAcceleration) { m_motion = worldAcceleration; }
    void SetTemperatureRaw(uint16_t raw) { m_config.temperatureRaw = raw; }

    // True field and specific force in chip axes, before offset and gain errors.
    Vec3 ChipField() const;
    Vec3 ChipAcceleration() const;

    // Counts as the algorithm sees them (12-bit, clamped to 0..4095).
    RawCounts Sample() const;
    // The 14 bytes the driver delivers: little-endian, magnetic counts complemented
    // to 12 bits (the reader undoes it with NOT value AND 0x0FFF).
    std::array<uint8_t, kSampleSize> DriverSample() const;
    // Bytes 0-43 of the parameter block: sensitivities, gains, raw zeros,
    // interference (127 + k), acceleration sensitivities, raw zeros and skew.
    std::array<uint8_t, kCalibrationBlockSize> CalibrationBlock() const;
    // The chip's own data block; opaque to the host, a fixed pattern here.
    std::array<uint8_t, kDataBlockSize> DataBlock() const;

private:
    Vec3 ToChip(const Vec3& world) const;

    ChipConfig m_config;
    Vec3 m_field { 300, 0, 350 };
    Vec3 m_motion;
    Orientation m_orientation;
};

} // namespace amichip
