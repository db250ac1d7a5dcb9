/*
 * Estimates the geomagnetic field at a position by blending the four surrounding nodes of a table
 * computed from a dipole. SetFieldPosition finds the cell, interpolates and writes Module().field,
 * whose intensity then scales the four-point settings and the guided measurement's sensitivities.
 * The table is built on first use and kept.
 */
#include "AmiFieldModel.h"

#include "AmiState.h"

#include <cmath>

namespace amialgo {

namespace {

constexpr int kLatNodes = 19; // -90..90
constexpr int kLonNodes = 37; // -180..180
constexpr double kCell = 10;

struct FieldNode {
    double declination; // degrees
    double inclination; // degrees
    double intensity; // field units of 0.1 uT
};

// Centred dipole of the geomagnetic reference field (nT), enough for the
// heading's declination and the estimators' expected field size.
constexpr double kG10 = -29404.8;
constexpr double kG11 = -1450.9;
constexpr double kH11 = 4652.5;

// At latitude 0, longitude 0 this gives north 29404.8, east -4652.5 and down 2901.8 nT: a
// declination near -9 degrees and an intensity near 299.
FieldNode DipoleAt(double latitude, double longitude)
{
    double theta = ToRadians(90 - latitude);
    double phi = ToRadians(longitude);
    double horizontalTerm = kG11 * std::cos(phi) + kH11 * std::sin(phi);
    double north = -kG10 * std::sin(theta) + horizontalTerm * std::cos(theta);
    double east = kG11 * std::sin(phi) - kH11 * std::cos(phi);
    double down = -2 * (kG10 * std::cos(theta) + horizontalTerm * std::sin(theta));
    double horizontal = std::sqrt(north * north + east * east);
    return { ToDegrees(std::atan2(east, north)), ToDegrees(std::atan2(down, horizontal)),
        std::sqrt(horizontal * horizontal + down * down) / 100 };
}

struct WorldTable {
    FieldNode node[kLatNodes][kLonNodes];
    WorldTable()
    {
        for (int i = 0; i < kLatNodes; ++i)
            for (int j = 0; j < kLonNodes; ++j)
                node[i][j] = DipoleAt(-90 + i * kCell, -180 + j * kCell);
    }
};

const WorldTable& Table()
{
    static const WorldTable table;
    return table;
}

void CellOf(double value, double origin, int cells, int& index, double& fraction)
{
    double pos = (value - origin) / kCell;
    index = static_cast<int>(std::floor(pos));
    // Latitude 90 gives position 18; the clamp makes that index 17 with fraction 1, so index + 1
    // stays inside the table. Latitude 35.5 gives index 12, fraction 0.55.
    if (index > cells - 1) index = cells - 1;
    if (index < 0) index = 0;
    fraction = pos - index;
}

// t runs along the first index (latitude), u along the second (longitude); the four weights add up
// to 1.
double Bilinear(double v00, double v01, double v10, double v11, double t, double u)
{
    return v00 * (1 - t) * (1 - u) + v01 * (1 - t) * u + v10 * t * (1 - u) + v11 * t * u;
}

} // namespace

int SetFieldPosition(double latitude, double longitude)
{
    // Written as negated ranges so that NaN is refused too; a refusal leaves the stored model
    // unchanged.
    if (!(latitude >= -90 && latitude <= 90) || !(longitude >= -180 && longitude <= 180)) return 1;
    int i, j;
    double t, u;
    CellOf(latitude, -90, kLatNodes - 1, i, t);
    CellOf(longitude, -180, kLonNodes - 1, j, u);
    const auto& n = Table().node;
    FieldModel& f = Module().field;
    // Declination through its sine and cosine, so cells across +-180 degrees blend correctly.
    auto dec = [&](int a, int b, double (*f)(double)) { return f(ToRadians(n[a][b].declination)); };
    double sinD = Bilinear(dec(i, j, std::sin), dec(i, j + 1, std::sin), dec(i + 1, j, std::sin),
        dec(i + 1, j + 1, std::sin), t, u);
    double cosD = Bilinear(dec(i, j, std::cos), dec(i, j + 1, std::cos), dec(i + 1, j, std::cos),
        dec(i + 1, j + 1, std::cos), t, u);
    // Halfway between 179 and -179 the sines cancel and the cosines stay negative, giving 180 in
    // size, where a plain average would give 0.
    f.declination = ToDegrees(std::atan2(sinD, cosD));
    f.inclination = Bilinear(n[i][j].inclination, n[i][j + 1].inclination, n[i + 1][j].inclination,
        n[i + 1][j + 1].inclination, t, u);
    f.intensity = Bilinear(
        n[i][j].intensity, n[i][j + 1].intensity, n[i + 1][j].intensity, n[i + 1][j + 1].intensity, t, u);
    f.position[0] = latitude;
    f.position[1] = longitude;
    return 0;
}

void ResetFieldModel()
{
    Module().field = FieldModel {};
}

} // namespace amialgo
