// The positioning step replayed over an hour of 20 ms compass samples with a GPS fix each
// second, walking round the benchmark city (the argument: its links) with map matching on.
// One iteration is one step; the counters give the 99th and 99.9th percentiles and the
// longest step in microseconds, and the sample period they must stay under.
#include "BenchCity.h"
#include "Geodesy.h"
#include "NavEngineApp.h"

#include "codepage.h"
#include "tivbench.h"
#include "tivclock.h"
#include "winfile.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

constexpr int kSampleMs = 20;
constexpr int kStepsPerFix = 1000 / kSampleMs;
constexpr double kSpeed = 1.4; // metres a second
constexpr int kLegSeconds = 300; // each side of the square walked

GpsData g_fix {};

int Started(int, MGS_DataCallback)
{
    return 0;
}

int Ended()
{
    return 0;
}

int GpsStarted()
{
    return 0;
}

int Fix(GpsData* out)
{
    *out = g_fix;
    return 0;
}

// Where the walk is after a number of seconds: round a square from the city's middle.
void WalkAt(const navbench::City& city, int second, double& lat, double& lon, int& heading)
{
    static const int kHeadings[4] = { 9000, 0, 27000, 18000 };
    const double midLat = (city.south + city.north) / 2, midLon = (city.west + city.east) / 2;
    lat = midLat;
    lon = midLon;
    const int lap = second % (4 * kLegSeconds);
    for (int leg = 0; leg < 4; ++leg) {
        const int seconds = std::clamp(lap - leg * kLegSeconds, 0, kLegSeconds);
        TrackState t {};
        TrackState_Init(&t, lat, lon, 0);
        TrackState_Advance(&t, kHeadings[leg], seconds * kSpeed, 0);
        lat = t.lat;
        lon = t.lon;
        if (lap < (leg + 1) * kLegSeconds) {
            heading = kHeadings[leg];
            return;
        }
    }
}

void BM_PositioningStep(benchmark::State& state)
{
    const navbench::City& city = navbench::MakeCity(static_cast<int>(state.range(0)));
    tiv::UseVirtualClock(1445383779);
    std::ofstream(ResolveDevicePath(u"\\flashdisk\\program\\WKS_DLL.ini"))
        << "[COMPASS_SETTINGS]\nSENSOR_TYPE=2\nGPS_TYPE=2\n";
    nve::CNavEngineApp engine;
    engine.InitInstance();
    engine.m_mgs = {};
    engine.m_mgs.StartSensor = &Started;
    engine.m_mgs.EndSensor = &Ended;
    engine.m_gpp = {};
    engine.m_gpp.StartGPS = engine.m_gpp.EndGPS = &GpsStarted;
    engine.m_gpp.GetData = &Fix;
    const std::string folder = WideToMb(city.folder, CP_ACP);
    engine.SetMapsFolder(folder.c_str());
    engine.SetMapMatching(1);
    engine.StartSensor(nullptr);

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    long step = 0;
    for (auto _ : state) {
        CompassData sample {};
        int heading = 0;
        double tokyoLat = 0, tokyoLon = 0, z = 0;
        WalkAt(city, static_cast<int>(step / kStepsPerFix), tokyoLat, tokyoLon, heading);
        if (step % kStepsPerFix == 0) {
            ConvertTokyoToWgs(tokyoLat, tokyoLon, 0.0, &g_fix.latitude, &g_fix.longitude, &z);
            g_fix.satellitesUsed = 8;
            g_fix.fixQuality = 1;
            g_fix.pdop = 1.5;
        }
        sample.heading = heading;
        sample.walking = 1;
        sample.stepCount = static_cast<int>(step / 25); // two steps a second
        tiv::AdvanceVirtualClock(kSampleMs);
        const auto begin = std::chrono::steady_clock::now();
        engine.OnCompassSample(sample);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
        ++step;
    }
    engine.EndSensor();
    engine.ExitInstance();
    tiv::UseRealClock();
    const auto worst = std::max_element(micros.begin(), micros.end());
    if (worst != micros.end()) state.counters["worst_step"] = static_cast<double>(worst - micros.begin());
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["p999_us"] = micros[micros.size() * 999 / 1000];
        state.counters["max_us"] = micros.back();
        state.counters["period_us"] = kSampleMs * 1000.0;
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // An hour of samples; a minute for the smoke run.
    if (tiv::bench::Smoke())
        b->Arg(2000)->Iterations(3000);
    else
        b->Arg(20000)->Iterations(180000);
}

BENCHMARK(BM_PositioningStep)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
