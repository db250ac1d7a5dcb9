/*
 * Turns an attitude, an earth field and a motion acceleration into the raw counts and byte blocks
 * that a compass chip hands its driver. Sample runs the host's conversion backwards: it takes the
 * physical values on the chip's axes, undoes each host correction and ends in 12-bit counts.
 * DriverSample packs those counts, and CalibrationBlock packs the constants for converting them
 * back, so both must draw on the same m_config.
 */
#include "ami_chip_model.h"

#include <cmath>

namespace amichip {

namespace {

constexpr double kPi = 3.141592653589793;
double Rad(double degrees)
{
    return degrees / 180 * kPi;
}

// Sensitivity is counts per 1000 units: zero 2048, value 300 and sensitivity 1000 give 2348.
// Results outside 0 to 4095 saturate instead of wrapping.
uint16_t Count(double zero, double value, double sensitivity)
{
    double c = std::lround(zero + value * sensitivity / 1000);
    return static_cast<uint16_t>(c < 0 ? 0 : (c > 4095 ? 4095 : c));
}

// Low byte first. Only the low 16 bits are kept, so a negative value goes out in two's complement:
// -2 becomes FE FF.
void PutLe16(uint8_t* out, int value)
{
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Solves A x = b for a 3x3 matrix by Cramer's rule.
Vec3 Solve(const double a[3][3], const double b[3])
{
    auto det = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    // The determinant divides every unknown below, so the matrix must not be singular.
    double d = det(a);
    double x[3];
    for (int c = 0; c < 3; ++c) {
        // The matrix with column c replaced by b; its determinant over d is unknown c.
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = j == c ? b[i] : a[i][j];
        x[c] = det(m) / d;
    }
    return { x[0], x[1], x[2] };
}

} // namespace

void AmiChipModel::SetFieldByAngles(double intensity, double declination, double inclination)
{
    // A positive inclination points the field down: intensity 500 at 30 degrees gives 433
    // horizontal and 250 down.
    double h = intensity * std::cos(Rad(inclination));
    m_field = { h * std::cos(Rad(declination)), h * std::sin(Rad(declination)),
        intensity * std::sin(Rad(inclination)) };
}

// With heading 90, level, the field (300, 0, 350) has north on the left, so right is -300 and the
// chip reads (300, 0, -350).
Vec3 AmiChipModel::ToChip(const Vec3& w) const
{
    // World to body: undo the heading about down, the roll about forward, then
    // the pitch about the (rolled) lateral axis.
    double ch = std::cos(Rad(m_orientation.heading)), sh = std::sin(Rad(m_orientation.heading));
    double cp = std::cos(Rad(m_orientation.pitch)), sp = std::sin(Rad(m_orientation.pitch));
    double cr = std::cos(Rad(m_orientation.roll)), sr = std::sin(Rad(m_orientation.roll));
    double fwd1 = ch * w.x + sh * w.y;
    double right1 = -sh * w.x + ch * w.y;
    double right = cr * right1 + sr * w.z;
    double down2 = -sr * right1 + cr * w.z;
    double fwd = cp * fwd1 - sp * down2;
    double down = sp * fwd1 + cp * down2;
    return { -right, -fwd, -down };
}

Vec3 AmiChipModel::ChipField() const
{
    return ToChip(m_field);
}

Vec3 AmiChipModel::ChipAcceleration() const
{
    // An accelerometer reads the motion minus gravity: at rest, 1 g up.
    return ToChip(Vec3 { m_motion.x, m_motion.y, m_motion.z - 1000 });
}

RawCounts AmiChipModel::Sample() const
{
    const ChipConfig& c = m_config;
    Vec3 b = ChipField();
    // What the host's conversion must end with before its learned offsets.
    double f[3] = { c.magGainError.x * b.x + c.magOffset.x, c.magGainError.y * b.y + c.magOffset.y,
        c.magGainError.z * b.z + c.magOffset.z };
    // Undo the host's gain step, then its interference correction m' = A m.
    double corrected[3];
    // A gain of 0 counts as 1000, which leaves the value unchanged.
    for (int k = 0; k < 3; ++k)
        corrected[k] = f[k] * (c.magGain[k] == 0 ? 1000 : c.magGain[k]) / 1000;
    const int16_t* s = c.magSensitivity;
    const int16_t* k = c.magInterference;
    // Coefficient of source axis j in output axis i: k[..] * s_i / (1000 * s_j).
    auto t = [&](int i, int j, int coef) { return static_cast<double>(coef) * s[i] / (1000.0 * s[j]); };
    // The coefficients are grouped by source axis: k[0] and k[1] carry x into y and z, k[2] and
    // k[3] carry y into x and z, k[4] and k[5] carry z into x and y. Sensitivities divide here, so
    // none may be 0.
    double a[3][3] = { { 1, -t(0, 1, k[2]), -t(0, 2, k[4]) }, { -t(1, 0, k[0]), 1, -t(1, 2, k[5]) },
        { -t(2, 0, k[1]), -t(2, 1, k[3]), 1 } };
    Vec3 m = Solve(a, corrected);

    RawCounts raw;
    double mv[3] = { m.x, m.y, m.z };
    for (int i = 0; i < 3; ++i)
        raw.mag[i] = Count(c.magRawZero[i], mv[i], c.magSensitivity[i]);

    // Undo the host's skew step: a' = S a with S = [[1, k], [-k, 1]].
    Vec3 g = ChipAcceleration();
    // The inverse of S is [[1, -k], [k, 1]] / (1 + k * k), and that divisor is at least 1.
    double skew = c.accSkew / 1000.0;
    double det = 1 + skew * skew;
    double ax = (g.x - skew * g.y) / det;
    double ay = (g.y + skew * g.x) / det;
    double av[3] = { ax, ay, g.z };
    for (int i = 0; i < 3; ++i)
        raw.acc[i] = Count(c.accRawZero[i], av[i], c.accSensitivity[i]);
    raw.temperature = c.temperatureRaw;
    return raw;
}

std::array<uint8_t, kSampleSize> AmiChipModel::DriverSample() const
{
    RawCounts raw = Sample();
    std::array<uint8_t, kSampleSize> out {};
    for (int i = 0; i < 3; ++i) {
        // Magnetic counts travel inverted within 12 bits, as 4095 minus the count: 2048 is sent as
        // 2047. Acceleration counts go out unchanged.
        PutLe16(&out[i * 2], ~raw.mag[i] & 0x0FFF);
        PutLe16(&out[6 + i * 2], raw.acc[i]);
    }
    PutLe16(&out[12], raw.temperature);
    return out;
}

std::array<uint8_t, kCalibrationBlockSize> AmiChipModel::CalibrationBlock() const
{
    const ChipConfig& c = m_config;
    std::array<uint8_t, kCalibrationBlockSize> out {};
    for (int i = 0; i < 3; ++i) {
        PutLe16(&out[i * 2], c.magSensitivity[i]);
        PutLe16(&out[6 + i * 2], c.magGain[i]);
        PutLe16(&out[12 + i * 2], c.magRawZero[i]);
        PutLe16(&out[30 + i * 2], c.accSensitivity[i]);
        PutLe16(&out[36 + i * 2], c.accRawZero[i]);
    }
    // Biased by 127, so a coefficient of -3 is stored as 124.
    for (int i = 0; i < 6; ++i)
        PutLe16(&out[18 + i * 2], 127 + c.magInterference[i]);
    PutLe16(&out[42], c.accSkew);
    return out;
}

std::array<uint8_t, kDataBlockSize> AmiChipModel::DataBlock() const
{
    // A fixed pattern that depends on neither attitude nor configuration, so repeated reads match.
    std::array<uint8_t, kDataBlockSize> out {};
    for (int i = 0; i < kDataBlockSize; ++i)
        out[i] = static_cast<uint8_t>(0xA0 + i);
    return out;
}

} // namespace amichip
