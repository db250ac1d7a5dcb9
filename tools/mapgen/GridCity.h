// The grid statement: a seeded city of crossings on a jittered lattice, joined to their
// four neighbours, with shares of main roads, one-way streets and pedestrian kinds.
#pragma once

#include "Description.h"

#include <cstdint>
#include <string>

namespace mapgen {

struct GridParams {
    std::uint32_t seed = 0;
    int cols = 0; // crossings east-west
    int rows = 0; // crossings south-north
    double spacing = 100; // metres between neighbouring crossings
    double jitter = 0.2; // largest shift of a crossing, as a share of the spacing
    int shape = 0; // most shape points between two crossings
    double main = 0.1; // share of lines that are main roads (named, numbered)
    double oneway = 0.05; // share of other links passable one way only
    double footpath = 0.05;
    double crosswalk = 0.03;
    double stairs = 0.01;
    double notguided = 0.01;
    double names = 0.1; // share of crossings named (crossings of two main roads always are)
    double turns = 0.01; // share of crossings with a turn regulation
};

// Adds the city's nodes ("<prefix><col>_<row>"), links and turns. The south-west crossing
// lies at the origin; metresPerDegree* give the scale there.
void AddGridCity(const GridParams& item, GeoPoint origin, double metresPerDegreeLat,
    double metresPerDegreeLon, const std::string& prefix, MapDescription& out);

} // namespace mapgen
