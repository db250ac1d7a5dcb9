/*
 * Supplies the tests with a plain parameter block and with random unit vectors.
 */
#include "TestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

AmiParam NeutralParam()
{
    AmiParam p {};
    for (int k = 0; k < 3; ++k) {
        p.magSensitivity[k] = 1000;
        p.magGain[k] = 1000;
        p.magRawZero[k] = 2048;
        p.accSensitivity[k] = 1000;
        p.accRawZero[k] = 2048;
    }
    for (int16_t& c : p.magInterference)
        c = 127;
    p.magAxisMap = 6;
    p.magAxisSigns = 7;
    p.accAxisMap = 6;
    p.accAxisSigns = 7;
    return p;
}

amialgo::Vec3 RandomDirection(std::mt19937& rng)
{
    // Independent normal components favour no direction, so the scaled vector is uniform over the
    // sphere. Near-zero lengths are drawn again because the division would be unstable.
    std::normal_distribution<double> n(0, 1);
    for (;;) {
        double x = n(rng), y = n(rng), z = n(rng);
        double len = std::sqrt(x * x + y * y + z * z);
        if (len > 1e-6) return { x / len, y / len, z / len };
    }
}
