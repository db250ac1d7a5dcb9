/*
 * Answers spot searches with SQL over an in-memory SQLite table, without reading the column files.
 * The constructor loads the records; Search picks the slots, and SearchSlot binds the query to one
 * of two statements. Both rebuild the order of the column files from the positions and the CSV
 * line. Check turns SQLite errors into exceptions.
 */
#include "SpotOracle.h"

#include "codepage.h"

#include <sqlite3.h>
#include <stdexcept>

namespace spotbuild {

struct CSpotOracle::Db {
    sqlite3* handle = nullptr;
    ~Db() { sqlite3_close(handle); }
};

namespace {

// A circle search of one slot: lon entries in column order, then slot 64 by the category
// code read as a signed byte, keeping the column order among equal codes.
constexpr const char* kCircleSql = R"(
SELECT lat, lon, name FROM (
  SELECT lat, lon, name, code, row_number() OVER (ORDER BY lon DESC, lat DESC, line) AS ord
  FROM spots
  WHERE (?1 = 64 OR slot = ?1)
    AND abs((lat - ?2) / 30) <= ?4 AND abs((lon - ?3) / 45) <= ?4
    AND ((lat - ?2) / 30) * ((lat - ?2) / 30) + ((lon - ?3) / 45) * ((lon - ?3) / 45) < ?4 * ?4
    AND (?5 = '' OR instr(name, ?5) > 0)
  ORDER BY ord LIMIT ?6)
ORDER BY CASE WHEN ?1 = 64 THEN (((code & 255) + 128) % 256) - 128 ELSE 0 END, ord)";

// A keyword search of one slot: rows in row order (descending latitude, CSV order).
constexpr const char* kKeywordSql = R"(
SELECT lat, lon, name FROM spots
WHERE (?1 = 64 OR slot = ?1) AND instr(name, ?5) > 0
ORDER BY lat DESC, line LIMIT ?6)";

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct Statement {
    Statement(sqlite3* db, const char* sql)
        : db(db)
    {
        Check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    void Int(int index, std::int64_t value) { Check(sqlite3_bind_int64(stmt, index, value), db); }
    void Text(int index, const std::string& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text; the constructor binds a temporary string
        // that is gone before the step.
        Check(sqlite3_bind_text(stmt, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
            db);
    }
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

} // namespace

CSpotOracle::CSpotOracle(const std::vector<SpotRecord>& records)
    : m_db(std::make_unique<Db>())
{
    Check(sqlite3_open(":memory:", &m_db->handle), m_db->handle);
    Check(sqlite3_exec(m_db->handle,
              "CREATE TABLE spots(line INTEGER PRIMARY KEY, code INTEGER, slot INTEGER, lat INTEGER, lon "
              "INTEGER,"
              " name TEXT)",
              nullptr, nullptr, nullptr),
        m_db->handle);
    Statement insert(m_db->handle, "INSERT INTO spots VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    for (const auto& record : records) {
        // The line is the primary key, so two records with the same line make the insert throw.
        insert.Int(1, record.line);
        insert.Int(2, record.code);
        insert.Int(3, SlotOfCode(record.code));
        insert.Int(4, record.lat);
        insert.Int(5, record.lon);
        insert.Text(6, WideToMb(MbToWide(record.name, CP_ACP), CP_UTF8));
        Check(sqlite3_step(insert.stmt), m_db->handle);
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
        // record would throw.
        sqlite3_reset(insert.stmt);
    }
}

CSpotOracle::~CSpotOracle() = default;

std::vector<OracleHit> CSpotOracle::SearchSlot(const OracleQuery& query, int slot) const
{
    // The circle's divisions truncate and its edge is excluded: at equal longitude and radius 10,
    // a latitude 299 away gives 9 and passes, while 300 gives 10 and fails, as 100 is not below
    // 100.
    Statement select(m_db->handle, query.circle ? kCircleSql : kKeywordSql);
    select.Int(1, slot);
    select.Int(2, query.lat);
    select.Int(3, query.lon);
    select.Int(4, query.radius);
    select.Text(5, query.keyword);
    select.Int(6, query.limit);
    std::vector<OracleHit> hits;
    int rc;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        OracleHit hit;
        hit.lat = static_cast<std::int32_t>(sqlite3_column_int64(select.stmt, 0));
        hit.lon = static_cast<std::int32_t>(sqlite3_column_int64(select.stmt, 1));
        hit.name = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 2));
        hits.push_back(std::move(hit));
    }
    // Any code but SQLITE_ROW ends the loop; an error throws here instead of passing for a short
    // result.
    Check(rc, m_db->handle);
    return hits;
}

std::vector<OracleHit> CSpotOracle::Search(const OracleQuery& query) const
{
    std::vector<OracleHit> hits;
    if (!query.circle && query.keyword.empty()) return hits;
    std::vector<int> slots = query.allCategories ? std::vector<int> { kAllSpotsSlot } : query.slots;
    size_t total = 0;
    for (int slot : slots) {
        // SQLite takes a negative LIMIT as no limit, and the casts below would make it huge, so
        // such values stop here.
        if (query.limit <= 0) break;
        auto found = SearchSlot(query, slot);
        total += found.size();
        for (auto& hit : found)
            if (hits.size() < static_cast<size_t>(query.limit)) hits.push_back(std::move(hit));
        // With a limit of 10 and slots that give 6 and 7 hits, four of the second are kept and
        // later slots are not searched.
        if (total >= static_cast<size_t>(query.limit)) break;
    }
    return hits;
}

} // namespace spotbuild
