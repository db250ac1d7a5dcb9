// Address levels: the id of a level name, the names one level below given levels, the
// record of six level ids, and the position of an address given level by level.
#pragma once

#include "IndexSession.h"
#include "ResultLists.h"
#include "geodex2.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace geodex {

// Level ids of levels 1 to 6; -1 where a level is unknown.
using LevelIds = std::array<std::int32_t, 6>;

// Binary search of a level's sorted ids; a name not stored gives reason 1 (module 5).
Code LevelIdOf(const IndexSession& session, int level, std::string_view name, std::int32_t* id);

// The names of level ids.size() + 1 below the given ids (none: every level-1 name), in
// index order. Items found before a failure are in *items all the same.
Code ListNextLevel(
    const IndexSession& session, const std::vector<std::int32_t>& ids, std::vector<LevelNameItem>* items);

// The number of the first address record with exactly these ids; reason 1 when none.
Code FindRecord(const IndexSession& session, const LevelIds& ids, std::uint32_t* number);

// levels: the five arguments of geodexGetNextLevelAddr, null from the first level not given.
Code NextLevelAddr(const char* const (&levels)[5], GeodexResult2* list);

// levels: six names; a null one gives 101.
Code PosByLevelAddr(const char* const (&levels)[6], GeodexResult* result);

} // namespace geodex
