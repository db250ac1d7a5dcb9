// Result codes of the searches: module * 10000000 + step * 1000 + reason, 0 for success and
// the bare 1 for the three plain "not found" outcomes.
#pragma once

#include <cstdint>

namespace geodex {

using Code = std::uint32_t;

constexpr Code kSuccess = 0;
constexpr Code kNotFound = 1;

// Which data a failing step was reading.
enum Module : std::uint32_t {
    kModuleAddress = 1, // address records and the level names read for a record
    kModuleEstabName = 2, // establishment name index
    kModuleEstabRecord = 3, // establishment records
    kModulePosition = 4, // position index
    kModuleLevel = 5, // address level index
};

enum Reason : std::uint32_t {
    kReasonNotFound = 1,
    kReasonFewLevels = 101,
    kReasonOpen = 110,
    kReasonRead = 111,
    kReasonSeek = 112,
    kReasonSize = 113,
};

// Every step that can fail, numbered once; the number alone tells where a code came from.
enum Step : std::uint32_t {
    kStepNoFolder = 1, // a search before any folder was set

    kStepRecordRead = 101, // an address record by its number
    kStepRecordName = 102, // a level name of an address record

    kStepEstabNameSize = 201, // size of the name offsets
    kStepEstabNameSearch = 202, // binary search over the names
    kStepEstabNameInfoDescent = 203,
    kStepEstabNameInfoScan = 204,
    kStepEstabName = 205, // an establishment's name by its name number

    kStepEstabRecord = 301,

    kStepFirstPosition = 401, // window lookup through the largest longitudes
    kStepLastPosition = 402, // window lookup through the smallest longitudes
    kStepNearestScan = 403,
    kStepRangeScan = 404,

    kStepLevelIdSize = 501,
    kStepLevelIdSearch = 502,
    kStepFirstLevelList = 503,
    kStepPrefixDescent = 504,
    kStepPrefixScan = 505,
    kStepRecordDescent = 506, // descent to the block of six level ids
    kStepRecordBlock = 507,
    kStepChildName = 508,
    kStepLevelNames = 509, // the names given level by level

    kStepArgument = 9001, // no record or list given
    kStepMemory = 9002, // memory ran out
};

constexpr Code MakeCode(Module module, Step step, std::uint32_t reason)
{
    return module * 10000000u + step * 1000u + reason;
}

constexpr std::uint32_t ReasonOf(Code code)
{
    return code % 1000u;
}

// Reasons of 100 and above are errors; 0 and 1 are outcomes.
constexpr bool IsErrorCode(Code code)
{
    return ReasonOf(code) >= 100u;
}

} // namespace geodex
