// The generated benchmark city of the map benchmarks: a grid of crossings 40 m apart with
// about the given number of links, centred on the corner of four meshes at 35°45' N,
// 139°45' E, written once per size into the device root.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace navbench {

// TIV_BENCH_SEED, or a fixed seed; printed once.
std::uint32_t Seed();

struct City {
    std::u16string folder; // the maps folder, a device path
    int denseMesh = 0; // code of the mesh with the most links
    double south = 0, west = 0, north = 0, east = 0; // the grid's corners, degrees
};

const City& MakeCity(int links);

using Clock = std::chrono::steady_clock;

// Seconds since a point of the steady clock.
inline double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

} // namespace navbench
