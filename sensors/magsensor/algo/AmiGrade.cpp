/*
 * Rates the field by how far its magnitude spreads over recent, clearly separate vectors.
 * GradeFieldQuality keeps those vectors in a history, newest first, turns their spread into an
 * angle-like figure, averages it through a ring and maps the mean to a grade. A strong field or a
 * long pause empties the history, as does ClearFieldHistory after a completed learning run.
 */
#include "AmiGrade.h"

#include "AmiState.h"
#include "AmiVector.h"

#include <cstring>

namespace amialgo {

namespace {

constexpr double kFieldUnit = 1e-7; // tesla
constexpr double kMinMove = 2.5e-6 / kFieldUnit;
constexpr double kStrongField = 1.8e-4 / kFieldUnit;
constexpr uint32_t kHistoryAge = 15000;

GradeState& Grade()
{
    return Module().grade;
}

void Push(GradeState& s, const Vec3& m)
{
    // A full history loses its oldest entry; memmove is needed because the ranges overlap.
    uint32_t keep = s.count < kGradeHistory ? s.count : kGradeHistory - 1;
    std::memmove(&s.history[1], &s.history[0], keep * sizeof s.history[0]);
    s.history[0] = GradeEntry { m, s.counter };
    s.count = keep + 1;
}

} // namespace

double FieldHistorySpread()
{
    const GradeState& s = Grade();
    if (s.count < 5) return 0;
    double largest = 0, smallest = 0;
    for (uint32_t i = 0; i < s.count; ++i) {
        if (s.counter - s.history[i].counter >= kHistoryAge) break;
        double mag = Magnitude(s.history[i].m);
        if (mag > largest) largest = mag;
        if (smallest == 0 || mag < smallest) smallest = mag;
    }
    // Magnitudes between 420 and 540 give 120 / 2 / 300 = 0.2, which is about 11.5 degrees and
    // grade 2 once the mean settles there.
    return (largest - smallest) / 2 / 300;
}

uint8_t GradeFieldQuality(const Vec3& m)
{
    GradeState& s = Grade();
    uint32_t period = Module().period;
    double mag = Magnitude(m);
    if (!s.strong)
        s.strong = mag >= kStrongField;
    else if (mag < kStrongField)
        s.strong = false;

    if (s.strong) {
        s.count = 0;
    } else if (s.count == 0) {
        Push(s, m);
    } else if ((s.counter - s.history[0].counter) * period < kHistoryAge) {
        if (PointDistance(m, s.history[0].m) > kMinMove) {
            Push(s, m);
            s.spread = FieldHistorySpread();
        }
    } else {
        s.count = 0;
        Push(s, m);
    }

    // The mean is updated only after more than 300 ms. The second test covers ResetFieldGrade,
    // which zeroes counter but not lastMeanUpdate.
    if ((s.counter - s.lastMeanUpdate) * period > 300 || s.counter < s.lastMeanUpdate) {
        s.lastMeanUpdate = s.counter;
        s.mean = MeanRingPush(s.ring, s.spread);
    }
    if (s.mean > kPi) s.mean = kPi;
    double d = s.mean / kPi * 180;
    uint8_t grade = d < 5 ? 3 : (d < 23 ? 2 : (d < 90 ? 1 : 0));
    ++s.counter;
    return grade;
}

uint8_t UpdateFieldGrade(const Vec3& m)
{
    Grade().grade = GradeFieldQuality(m);
    return Grade().grade;
}

uint8_t FieldGrade()
{
    return Grade().grade;
}

void ResetFieldGrade()
{
    GradeState& s = Grade();
    s.counter = 0;
    s.spread = 0;
    s.mean = 0;
    s.grade = 0;
    s.count = 0;
    std::memset(s.ringSlots, 0, sizeof s.ringSlots);
    s.ring.full = 0;
    s.ring.sum = 0;
    s.ring.index = 0;
    s.ring.slots = s.ringSlots;
    s.ring.capacity = kGradeRing;
}

void ClearFieldHistory()
{
    Grade().count = 0;
}

} // namespace amialgo
