/*
 * Implements the ADOCE and ADOXCE database objects on top of SQLite. A catalog creates or opens a
 * file through OpenFile and hands its connection out in a VT_DISPATCH variant; a recordset takes
 * that variant back, prepares its one statement and steps to the first row. Connections,
 * recordsets, Fields and Field objects share the Database and Query structs by shared_ptr, so
 * closing a connection shows in the recordsets and fields built on it at their next call. Values
 * go in through Bind and come out through ColumnValue.
 */
#include "adoce.h"

#include "codepage.h"
#include "winfile.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace tivdb {

// Shared by a connection and the queries opened from it. A null db is the closed state they all
// test, so it must be cleared in the same step that closes the handle.
struct Database {
    sqlite3* db = nullptr;

    ~Database() { Close(); }
    bool IsOpen() const { return db != nullptr; }
    // Statements still prepared keep the handle alive until they are finalized.
    void Close()
    {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
};

// One prepared statement with its position. The destructor finalizes the statement before the
// database member is released, so the handle is still there when the statement goes.
struct Query {
    std::shared_ptr<Database> database;
    // Kept in UTF-8 so that get_RecordCount can prepare the same text a second time.
    std::string sql;
    sqlite3_stmt* stmt = nullptr;
    // True only while the last step gave a row; column values may be read only then.
    bool onRow = false;

    ~Query() { Finalize(); }
    // Turns false when the connection closes, although stmt is still set and still has to be
    // finalized.
    bool IsOpen() const { return stmt && database && database->IsOpen(); }
    void Finalize()
    {
        if (stmt) sqlite3_finalize(stmt);
        stmt = nullptr;
        onRow = false;
    }
};

} // namespace tivdb

namespace {

using tivdb::Database;
using tivdb::Query;

// Only blanks and semicolons may follow the one statement of a text.
bool OnlyOneStatement(const char* tail)
{
    // "SELECT 1; " passes, "DELETE FROM t; DROP TABLE t" stops at the D of DROP. A comment after
    // the semicolon is refused too, at its first dash.
    for (; tail && *tail; ++tail)
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') return false;
    return true;
}

// Gives a statement the caller must finalize, or null. Nothing has run yet when the tail is
// checked, so a text of two statements is refused without executing the first.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // SQLite reports success with a null statement for a text that is empty or only a comment,
    // hence the test of stmt.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK || !stmt
        || !OnlyOneStatement(tail)) {
        // Needed when the first statement compiled but more text followed; finalizing null does
        // nothing.
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

// Opens a database file: an existing one, or a new one that must not exist yet. A file that is
// not a database fails at its first read, before anything is written.
std::shared_ptr<Database> OpenFile(const CString& devicePath, bool create)
{
    const std::string host = ResolveDevicePath(std::u16string_view(devicePath.GetString()));
    if (host.empty()) return nullptr;
    std::error_code ec;
    // One comparison refuses both wrong cases: creating over a file that exists, and opening one
    // that does not. An error while looking counts as not existing.
    if (std::filesystem::exists(host, ec) == create) return nullptr;
    // The struct owns the handle from the start, because SQLite may hand one out even when opening
    // fails; the early return then closes it.
    auto database = std::make_shared<Database>();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int opened = sqlite3_open_v2(host.c_str(), &database->db, flags, nullptr);
    if (opened != SQLITE_OK
        || sqlite3_exec(database->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
            != SQLITE_OK)
        return nullptr;
    return database;
}

// Whole numbers within 64 signed bits are bound exactly as integers; the rest go as doubles and
// may lose digits. Lo64 25 with scale 1 and the negative sign becomes -2.5.
bool BindDecimal(sqlite3_stmt* stmt, int at, const DECIMAL& value)
{
    const bool negative = value.sign & DECIMAL_NEG;
    // The upper bound also keeps the negation below from overflowing.
    if (value.scale == 0 && value.Hi32 == 0
        && value.Lo64 <= static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max())) {
        const auto whole = static_cast<std::int64_t>(value.Lo64);
        return sqlite3_bind_int64(stmt, at, negative ? -whole : whole) == SQLITE_OK;
    }
    // Hi32 counts units of 2 to the 64th, as it sits above the 64 bits of Lo64.
    double number
        = static_cast<double>(value.Hi32) * 18446744073709551616.0 + static_cast<double>(value.Lo64);
    for (int i = 0; i < value.scale; ++i)
        number /= 10;
    return sqlite3_bind_double(stmt, at, negative ? -number : number) == SQLITE_OK;
}

// Binds one value at a position counted from 1. A type without a case gives false, which makes
// Execute fail before the statement runs.
bool Bind(sqlite3_stmt* stmt, int at, const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return sqlite3_bind_null(stmt, at) == SQLITE_OK;
    case VT_I2:
        return sqlite3_bind_int(stmt, at, value.iVal) == SQLITE_OK;
    case VT_UI1:
        return sqlite3_bind_int(stmt, at, value.bVal) == SQLITE_OK;
    case VT_I4:
        return sqlite3_bind_int(stmt, at, value.lVal) == SQLITE_OK;
    // Bound as 64 bits, since values above 2147483647 do not fit the int call.
    case VT_UI4:
        return sqlite3_bind_int64(stmt, at, value.ulVal) == SQLITE_OK;
    case VT_INT:
        return sqlite3_bind_int(stmt, at, value.intVal) == SQLITE_OK;
    case VT_BOOL:
        return sqlite3_bind_int(stmt, at, value.boolVal ? 1 : 0) == SQLITE_OK;
    case VT_R4:
        return sqlite3_bind_double(stmt, at, value.fltVal) == SQLITE_OK;
    case VT_R8:
        return sqlite3_bind_double(stmt, at, value.dblVal) == SQLITE_OK;
    case VT_DECIMAL:
        return BindDecimal(stmt, at, value.decVal);
    case VT_BSTR: {
        // The converted text dies with this block, so SQLITE_TRANSIENT has SQLite take its own
        // copy.
        const std::string text = WideToMb(std::u16string_view(value.bstrVal.GetString()), CP_UTF8);
        return sqlite3_bind_text64(stmt, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
            == SQLITE_OK;
    }
    default:
        return false;
    }
}

bool BindAll(sqlite3_stmt* stmt, const std::vector<VARIANT>& parameters)
{
    // The counts must match, as SQLite would run a parameter left unbound as NULL.
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(parameters.size())) return false;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (!Bind(stmt, static_cast<int>(i) + 1, parameters[i])) return false;
    return true;
}

// Looks at the type in the table's declaration, in any letter case. Expressions such as count(*)
// have no declared type and give false.
bool DeclaredBigint(sqlite3_stmt* stmt, int column)
{
    const char* declared = sqlite3_column_decltype(stmt, column);
    if (!declared) return false;
    std::string upper(declared);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("BIGINT") != std::string::npos;
}

// Picks VT_I4 or VT_DECIMAL. 500400000 comes out as VT_DECIMAL from a BIGINT column and as VT_I4
// from an INT one; 4294967296 is VT_DECIMAL from either, being too large for a LONG.
VARIANT WholeNumber(std::int64_t number, bool asDecimal)
{
    VARIANT value;
    if (!asDecimal && number >= std::numeric_limits<LONG>::min()
        && number <= std::numeric_limits<LONG>::max()) {
        value.vt = VT_I4;
        value.lVal = static_cast<LONG>(number);
        return value;
    }
    value.vt = VT_DECIMAL;
    value.decVal.sign = number < 0 ? DECIMAL_NEG : 0;
    // Subtracting in unsigned arithmetic gives the magnitude even for the smallest 64-bit number,
    // whose signed negation would overflow. For -7 it yields 7.
    value.decVal.Lo64 = number < 0 ? 0 - static_cast<ULONGLONG>(number) : static_cast<ULONGLONG>(number);
    return value;
}

// The type follows the value stored in this row, not the column, so one column may give different
// types from row to row. The query must stand on a row.
VARIANT ColumnValue(sqlite3_stmt* stmt, int column)
{
    VARIANT value;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        value.vt = VT_NULL;
        break;
    case SQLITE_INTEGER:
        value = WholeNumber(sqlite3_column_int64(stmt, column), DeclaredBigint(stmt, column));
        break;
    case SQLITE_FLOAT:
        value.vt = VT_R8;
        value.dblVal = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT: {
        // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int bytes = sqlite3_column_bytes(stmt, column);
        value.vt = VT_BSTR;
        value.bstrVal
            = CString(MbToWide(std::string_view(text ? text : "", text ? bytes : 0), CP_UTF8).c_str());
        break;
    }
    default:
        value.vt = VT_ARRAY | VT_UI1;
        break;
    }
    return value;
}

// Moves a query to its next row; false on a failed step (the cursor then stands past the end).
bool Step(Query& query)
{
    const int rc = sqlite3_step(query.stmt);
    // Reaching the end is a success with onRow false; a statement without rows therefore opens
    // normally and is at its end at once.
    query.onRow = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

} // namespace

void VariantInit(VARIANT* value)
{
    if (value) *value = VARIANT();
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value) return E_POINTER;
    *value = VARIANT();
    return S_OK;
}

VARIANT MakeBstrVariant(const CString& text)
{
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

VARIANT MakeI2Variant(SHORT number)
{
    VARIANT value;
    value.vt = VT_I2;
    value.iVal = number;
    return value;
}

VARIANT MakeI4Variant(LONG number)
{
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

namespace ADOCE {

_Connection::_Connection(std::shared_ptr<tivdb::Database> database)
    : m_database(std::move(database))
{
}

_Connection::~_Connection() = default;

// Runs one statement to its end and discards any rows it gives. rowsAffected may be null and is
// written only on success.
HRESULT _Connection::Execute(
    const CString& text, VARIANT* rowsAffected, long, const std::vector<VARIANT>& parameters)
{
    if (!m_database || !m_database->IsOpen()) return ADO_E_OBJECT_CLOSED;
    sqlite3_stmt* stmt = Prepare(m_database->db, WideToMb(std::u16string_view(text.GetString()), CP_UTF8));
    if (!stmt) return DB_E_ERRORSINCOMMAND;
    // SQLITE_ROW starts the loop; SQLITE_MISUSE skips it, so a failed bind still passes through
    // the finalize and then returns the error.
    int rc = BindAll(stmt, parameters) ? SQLITE_ROW : SQLITE_MISUSE;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return DB_E_ERRORSINCOMMAND;
    if (rowsAffected) *rowsAffected = MakeI4Variant(sqlite3_changes(m_database->db));
    return S_OK;
}

// SQLite does not nest BEGIN, so a second call before the commit fails with DB_E_ERRORSINCOMMAND.
HRESULT _Connection::BeginTrans()
{
    if (!m_database || !m_database->IsOpen()) return ADO_E_OBJECT_CLOSED;
    return sqlite3_exec(m_database->db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
        ? S_OK
        : DB_E_ERRORSINCOMMAND;
}

HRESULT _Connection::CommitTrans()
{
    if (!m_database || !m_database->IsOpen()) return ADO_E_OBJECT_CLOSED;
    return sqlite3_exec(m_database->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK
        ? S_OK
        : DB_E_ERRORSINCOMMAND;
}

// Closes the shared Database, not just this object: its recordsets report closed from here on. A
// second call gives ADO_E_OBJECT_CLOSED.
HRESULT _Connection::Close()
{
    if (!m_database || !m_database->IsOpen()) return ADO_E_OBJECT_CLOSED;
    m_database->Close();
    return S_OK;
}

HRESULT _Connection::get_State(long* state) const
{
    if (!state) return E_POINTER;
    *state = m_database && m_database->IsOpen() ? adStateOpen : adStateClosed;
    return S_OK;
}

Field::Field(std::shared_ptr<tivdb::Query> query, int index)
    : m_query(std::move(query))
    , m_index(index)
{
}

// Reads the row the query stands on now, so a Field kept across MoveNext gives the new row's
// value.
HRESULT Field::get_Value(VARIANT* value) const
{
    if (!value) return E_POINTER;
    if (!m_query || !m_query->IsOpen()) return ADO_E_OBJECT_CLOSED;
    if (!m_query->onRow) return ADO_E_NO_CURRENT_RECORD;
    *value = ColumnValue(m_query->stmt, m_index);
    return S_OK;
}

Fields::Fields(std::shared_ptr<tivdb::Query> query)
    : m_query(std::move(query))
{
}

// Takes a zero-based column number as VT_I2 or VT_I4. Any other type leaves at as -1 and is
// refused like a number out of range. No current row is needed.
HRESULT Fields::get_Item(const VARIANT& index, ComPtr<Field>* field) const
{
    if (!field) return E_POINTER;
    if (!m_query || !m_query->IsOpen()) return ADO_E_OBJECT_CLOSED;
    int at = -1;
    if (index.vt == VT_I2) at = index.iVal;
    if (index.vt == VT_I4) at = index.lVal;
    if (at < 0 || at >= sqlite3_column_count(m_query->stmt)) return ADO_E_BAD_ARGUMENT;
    *field = ComPtr<Field>(std::make_shared<Field>(m_query, at));
    return S_OK;
}

_Recordset::~_Recordset() = default;

HRESULT _Recordset::Open(
    const VARIANT& source, const VARIANT& activeConnection, CursorTypeEnum, LockTypeEnum, long)
{
    // Finalized explicitly, because Fields and Field objects may still share the old query. A
    // failed Open leaves the recordset closed.
    if (m_query) m_query->Finalize();
    m_query.reset();
    _ConnectionPtr connection;
    if (source.vt != VT_BSTR || FAILED(connection.QueryFrom(activeConnection))) return ADO_E_BAD_ARGUMENT;
    const std::shared_ptr<Database>& database = connection->Database();
    if (!database || !database->IsOpen()) return ADO_E_OBJECT_CLOSED;
    auto query = std::make_shared<Query>();
    query->database = database;
    query->sql = WideToMb(std::u16string_view(source.bstrVal.GetString()), CP_UTF8);
    query->stmt = Prepare(database->db, query->sql);
    // The first step is made here, so the first row can be read without a MoveNext.
    if (!query->stmt || !Step(*query)) return DB_E_ERRORSINCOMMAND;
    m_query = std::move(query);
    return S_OK;
}

// Counts by running the query again on a second statement, which leaves the current row alone but
// costs a full pass per call.
HRESULT _Recordset::get_RecordCount(long* count) const
{
    if (!count) return E_POINTER;
    if (!m_query || !m_query->IsOpen()) return ADO_E_OBJECT_CLOSED;
    sqlite3_stmt* stmt = Prepare(m_query->database->db, m_query->sql);
    if (!stmt) return DB_E_ERRORSINCOMMAND;
    long rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (rows < std::numeric_limits<long>::max()) ++rows;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return DB_E_ERRORSINCOMMAND;
    *count = rows;
    return S_OK;
}

HRESULT _Recordset::get_Fields(ComPtr<Fields>* fields) const
{
    if (!fields) return E_POINTER;
    if (!m_query || !m_query->IsOpen()) return ADO_E_OBJECT_CLOSED;
    *fields = ComPtr<Fields>(std::make_shared<Fields>(m_query));
    return S_OK;
}

HRESULT _Recordset::get_State(long* state) const
{
    if (!state) return E_POINTER;
    *state = m_query && m_query->IsOpen() ? adStateOpen : adStateClosed;
    return S_OK;
}

HRESULT _Recordset::get_EndOfFile(VARIANT_BOOL* end) const
{
    if (!end) return E_POINTER;
    if (!m_query || !m_query->IsOpen()) return ADO_E_OBJECT_CLOSED;
    *end = m_query->onRow ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT _Recordset::MoveNext()
{
    if (!m_query || !m_query->IsOpen()) return ADO_E_OBJECT_CLOSED;
    // Stepping a finished statement again would start it over from the first row.
    if (!m_query->onRow) return ADO_E_NO_CURRENT_RECORD;
    return Step(*m_query) ? S_OK : DB_E_ERRORSINCOMMAND;
}

HRESULT _Recordset::Close()
{
    if (!m_query || !m_query->IsOpen()) return ADO_E_OBJECT_CLOSED;
    m_query->Finalize();
    m_query.reset();
    return S_OK;
}

} // namespace ADOCE

namespace ADOXCE {

// The caller's variant is emptied before the attempt. The catalog's earlier connection is replaced
// only once the new file is open.
HRESULT _Catalog::Create(const CString& path, VARIANT* connection)
{
    if (!connection) return E_POINTER;
    *connection = VARIANT();
    std::shared_ptr<Database> database = OpenFile(path, true);
    if (!database) return DB_E_CANNOTOPEN;
    m_connection = std::make_shared<ADOCE::_Connection>(std::move(database));
    return get_ActiveConnection(connection);
}

// Drops the earlier connection first, so after a failure the catalog has none.
HRESULT _Catalog::put_ActiveConnection(const VARIANT& path)
{
    m_connection.reset();
    if (path.vt != VT_BSTR) return ADO_E_BAD_ARGUMENT;
    std::shared_ptr<Database> database = OpenFile(path.bstrVal, false);
    if (!database) return DB_E_CANNOTOPEN;
    m_connection = std::make_shared<ADOCE::_Connection>(std::move(database));
    return S_OK;
}

// Having no connection is not an error: the result is S_OK with an empty variant.
HRESULT _Catalog::get_ActiveConnection(VARIANT* connection) const
{
    if (!connection) return E_POINTER;
    *connection = VARIANT();
    if (m_connection) {
        connection->vt = VT_DISPATCH;
        connection->pdispVal = m_connection;
    }
    return S_OK;
}

} // namespace ADOXCE
