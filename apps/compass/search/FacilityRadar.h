// The facility radar's level of one facility: 0 outside or behind, 1 ahead far, 2 ahead near,
// 3 alongside, 4 very near. d in metres, rel the direction off the walking heading in 1/100
// degree (clockwise), old the level before; on and off the entry and leaving ranges.
#pragma once

#include <cstdint>

// The level a facility enters at; with walkerMapUse 0 only level 4 (within on[2]).
int RadarEntryLevel(double d, int rel, int walkerMapUse, const int32_t (&on)[3]);
// The new level: the entry level when not lower than old, else the leaving ranges decide.
int RadarLevel(double d, int rel, int old, int walkerMapUse, const int32_t (&on)[3], const int32_t (&off)[3]);
