// A second opinion on spot searches: the spots of a CSV in an SQLite table, and each
// search written as SQL over it (band and circle tests with integer division, keyword
// by instr, slots in list order up to the limit, all spots grouped by category code).
#pragma once

#include "SpotBuilder.h"

#include <memory>

namespace spotbuild {

struct OracleQuery {
    bool circle = false;
    std::int32_t lat = 0, lon = 0, radius = 0; // milliseconds of arc; radius in units of 30/45
    std::string keyword; // UTF-8; empty for none
    bool allCategories = true;
    std::vector<int> slots; // searched in this order when not all categories
    int limit = 1000;
};

struct OracleHit {
    std::int32_t lat = 0, lon = 0;
    std::string name; // UTF-8
};

class CSpotOracle {
public:
    explicit CSpotOracle(const std::vector<SpotRecord>& records);
    ~CSpotOracle();
    CSpotOracle(const CSpotOracle&) = delete;
    CSpotOracle& operator=(const CSpotOracle&) = delete;

    // The hits a search with that filter gives, in order; at most the limit.
    std::vector<OracleHit> Search(const OracleQuery& query) const;

private:
    struct Db;
    std::vector<OracleHit> SearchSlot(const OracleQuery& query, int slot) const;
    std::unique_ptr<Db> m_db;
};

} // namespace spotbuild
