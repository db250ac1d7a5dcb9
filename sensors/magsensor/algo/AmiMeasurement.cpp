/*
 * Gathers extreme and spread points while active, then fits an ellipsoid and passes the outcome to
 * the callback given at the start. A run ends when the sample window fills, when it is finished
 * early or when it is aborted; each ending goes through Report, which clears the state.
 */
#include "AmiMeasurement.h"

#include "CompassAlgo.h"

#include "AmiConvert.h"
#include "AmiEllipsoid.h"
#include "AmiExtreme.h"
#include "AmiVector.h"

namespace amialgo {

namespace {

MeasurementState& MeasurementData()
{
    return Module().measurement;
}

void Report(int event, const double* centre, const double* sensitivity)
{
    MeasurementState& s = MeasurementData();
    // The state is cleared before the call, so the callback may start a new run. The pointers it
    // receives are null or refer to locals of Evaluate, valid only during the call.
    AmiMeasureCallback callback = s.callback;
    s = MeasurementState {};
    if (callback) callback(event, centre, sensitivity);
}

void Collect(MeasurementState& s, const Vec3& p)
{
    for (int i = 0; i < 6; ++i) {
        double v = p[i / 2];
        // The first sample fills all six slots, in the order FitAndCheckEllipsoid expects.
        bool wider = s.samples == 0 || ((i % 2 == 0) ? v > s.trackers[i] : v < s.trackers[i]);
        if (wider) {
            s.trackers[i] = v;
            s.slots[i] = p;
        }
    }
    AddSpreadPoint(s.list, s.count, p);
    ++s.samples;
}

void Evaluate()
{
    MeasurementState& s = MeasurementData();
    Vec3 set[kEllipsoidPoints];
    for (int i = 0; i < 6; ++i)
        set[i] = s.slots[i];
    Vec3 centre, semi;
    if (s.samples == 0 || SelectSpreadPoints(set, 6, s.list, s.count, kEllipsoidPoints) != kEllipsoidPoints
        || FitAndCheckEllipsoid(set, centre, semi) != 0) {
        Report(COMPASS_MEASURE_REJECTED, nullptr, nullptr);
        return;
    }
    double sensitivity[3];
    bool inRange = true;
    for (int k = 0; k < 3; ++k) {
        // A semi-axis of 450 in a field of 500 gives 900, inside the accepted 500 to 1500.
        sensitivity[k] = semi[k] * 1000 / Module().field.intensity;
        inRange = inRange && sensitivity[k] >= 500 && sensitivity[k] <= 1500;
    }
    Report(inRange ? COMPASS_MEASURE_DONE : COMPASS_MEASURE_OUT_OF_RANGE, centre.data(), sensitivity);
}

} // namespace

bool MeasurementActive()
{
    return MeasurementData().active;
}

void MeasurementStep()
{
    MeasurementState& s = MeasurementData();
    if (!s.active) return;
    Collect(s, MapMagAxes(CorrectedMag(), Module().param));
    if (s.samples >= kMeasureWindow) Evaluate();
}

int StartMeasurement(AmiMeasureCallback callback)
{
    MeasurementState& s = MeasurementData();
    if (!callback || s.active) return 1;
    s = MeasurementState {};
    s.active = true;
    s.callback = callback;
    return 0;
}

int AbortMeasurement()
{
    if (!MeasurementData().active) return 1;
    Report(COMPASS_MEASURE_ABORTED, nullptr, nullptr);
    return 0;
}

int FinishMeasurement()
{
    if (!MeasurementData().active) return 1;
    // Works on whatever has been collected; with no samples it reports a rejection, yet 0 is still
    // returned.
    Evaluate();
    return 0;
}

} // namespace amialgo
