// The landmark store: sequences of the screens' actions and the rows they leave in the
// database, read back with SQLite itself; the load's bounds and faults; the name positions;
// the text of the database's values.
#include "UserPoiList.h"

#include "ArcUnits.h"

#include "NavEngine.h"
#include "debugapi.h"
#include "tivdevice.h"
#include "tivtest.h"
#include "winfile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

const std::u16string kDatabase = u"\\flashdisk\\UserData\\UserData.sdf";

std::string HostDatabase()
{
    return DevicePathToHost(kDatabase);
}

// The database file as SQLite itself sees it.
class Sqlite {
public:
    // SQLite creates a missing file when it opens it, which MakeDatabase uses. The folder has to
    // exist already.
    Sqlite() { EXPECT_EQ(sqlite3_open(HostDatabase().c_str(), &m_db), SQLITE_OK); }
    ~Sqlite() { sqlite3_close(m_db); }

    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        // The text may hold several statements separated by semicolons. SQLite allocates the error
        // message, so it is freed here; with no error the pointer is null and freeing it does
        // nothing.
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    }

    // Each row's columns joined with "|"; NULL as "-".
    Rows Query(const std::string& sql)
    {
        Rows rows;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        // A statement that could not be prepared stays null; the failure is recorded above and the
        // result is empty.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (i) row += "|";
                const auto* text = sqlite3_column_text(stmt, i);
                // SQLite's text is valid only until the next step, so it is copied at once. A null
                // pointer stands for NULL, so an empty text and a NULL stay distinguishable.
                row += text ? reinterpret_cast<const char*>(text) : "-";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

// The table as the device keeps it, with a log of every statement that changed a row.
void MakeDatabase(const std::vector<std::string>& names)
{
    std::filesystem::create_directories(std::filesystem::path(HostDatabase()).parent_path());
    // Removes the file of the test before, so that ids start at 1 again.
    std::filesystem::remove(HostDatabase());
    Sqlite db;
    // The triggers see what a comparison of the rows cannot show, such as a needless second update
    // or the order of the statements. A deleted row has only its OLD values, an inserted one only
    // NEW.
    db.Exec("CREATE TABLE UserPOI (Table_identity_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "sUserPoiName NCHAR VARYING(255), sUserPoiDesc NTEXT, nLatitude BIGINT, nLongitude BIGINT);"
            "CREATE TABLE log (op TEXT, id INTEGER);"
            "CREATE TRIGGER logged_insert AFTER INSERT ON UserPOI BEGIN "
            "INSERT INTO log VALUES ('insert', NEW.Table_identity_Id); END;"
            "CREATE TRIGGER logged_update AFTER UPDATE ON UserPOI BEGIN "
            "INSERT INTO log VALUES ('update', OLD.Table_identity_Id); END;"
            "CREATE TRIGGER logged_delete AFTER DELETE ON UserPOI BEGIN "
            "INSERT INTO log VALUES ('delete', OLD.Table_identity_Id); END;");
    db.Exec("BEGIN");
    // The names are pasted into the statement as they are, so they must hold no single quote.
    // Coordinates are in thousandths of a second of arc, 3600000 to the degree: 128452116 is about
    // 35.68 degrees.
    for (const std::string& name : names)
        db.Exec("INSERT INTO UserPOI (sUserPoiName, sUserPoiDesc, nLatitude, nLongitude) VALUES ('" + name
            + "', 'about " + name + "', 128452116, 502911437)");
    // Filling the table has set off the insert trigger for each row. Emptying the log leaves only
    // what the list under test does.
    db.Exec("DELETE FROM log; COMMIT");
}

Rows Landmarks()
{
    // Opens a connection for this one query, so the answer comes from the file and not from the
    // list's memory.
    return Sqlite().Query("SELECT Table_identity_Id, sUserPoiName, sUserPoiDesc FROM UserPOI ORDER BY 1");
}

Rows Statements()
{
    return Sqlite().Query("SELECT op, id FROM log ORDER BY rowid");
}

int Find(const CUserPoiList& list, const char16_t* name)
{
    // Gives the first record of that name. Actions look it up anew each time, because an add or an
    // update can move records.
    for (INT_PTR i = 0; i < list.Records.GetSize(); ++i)
        if (list.Records[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string FileBytes()
{
    std::string bytes;
    ReadDeviceFile(kDatabase, bytes);
    return bytes;
}

TEST(UserPoiList, ActionsGiveTheirStatements)
{
    struct Case {
        const char* what;
        std::vector<std::string> stored;
        std::function<void(CUserPoiList&)> actions;
        Rows statements;
        Rows rows;
    };
    // Actions only mark records, and Save turns the marks into statements: two updates of a record
    // become one, and a landmark added and deleted before the save leaves no trace. Of two equal
    // names the one added later stands first in the list, so "two" gets id 2 and "one" gets id 3.
    // Deletes come after inserts and updates, even when they were asked for first.
    const Case cases[] = {
        { "add", {}, [](CUserPoiList& l) { l.Add(u"駅", u"改札", 35.6, 139.7); }, { "insert|1" },
            { "1|駅|改札" } },
        { "update twice: one update", { "A", "B" },
            [](CUserPoiList& l) {
                l.Update(Find(l, u"A"), u"C", u"first", 0, 0, true, true);
                l.Update(Find(l, u"C"), u"D", u"second", 0, 0, true, true);
            },
            { "update|1" }, { "1|D|second", "2|B|about B" } },
        { "add then delete: no statement", { "A" },
            [](CUserPoiList& l) {
                l.Add(u"B", u"", 35.6, 139.7);
                l.Delete(Find(l, u"B"));
            },
            {}, { "1|A|about A" } },
        { "update then delete: one delete", { "A", "B" },
            [](CUserPoiList& l) {
                l.Update(Find(l, u"A"), u"Z", u"", 0, 0, true, true);
                l.Delete(Find(l, u"Z"));
            },
            { "delete|1" }, { "2|B|about B" } },
        { "two new landmarks of one name: two ids", { "A" },
            [](CUserPoiList& l) {
                l.Add(u"X", u"one", 35.6, 139.7);
                l.Add(u"X", u"two", 35.6, 139.7);
            },
            { "insert|2", "insert|3" }, { "1|A|about A", "2|X|two", "3|X|one" } },
        { "inserts and updates before deletes", { "A", "B" },
            [](CUserPoiList& l) {
                l.Delete(Find(l, u"A"));
                l.Update(Find(l, u"B"), u"B", u"new", 0, 0, true, true);
                l.Add(u"C", u"", 35.6, 139.7);
            },
            { "update|2", "insert|3", "delete|1" }, { "2|B|new", "3|C|" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDatabase(c.stored);
        CUserPoiList list;
        list.Load();
        ASSERT_TRUE(list.Opened);
        ASSERT_EQ(list.Records.GetSize(), static_cast<INT_PTR>(c.stored.size()));
        c.actions(list);
        list.Save();
        EXPECT_EQ(Statements(), c.statements);
        EXPECT_EQ(Landmarks(), c.rows);
    }
}

TEST(UserPoiList, UserTextIsStoredAsItIs)
{
    MakeDatabase({});
    const CString name = u"O'Brien's 'corner'";
    // Pasted into a statement, this text would end the value early and drop the table. It also
    // covers line ends and both kinds of quotes.
    const CString description = u"x'); DROP TABLE UserPOI; --\r\n\"quoted\" ' ;";
    {
        CUserPoiList list;
        list.Load();
        list.Add(name, description, 35.6, 139.7);
        list.Save();
    }
    // The table is still there and holds exactly one row.
    EXPECT_EQ(Sqlite().Query("SELECT count(*) FROM UserPOI"), Rows { "1" });
    // A second list proves that the text came back from the file.
    CUserPoiList again;
    again.Load();
    ASSERT_EQ(again.Records.GetSize(), 1);
    EXPECT_EQ(again.Records[0].name, name);
    EXPECT_EQ(again.Records[0].description, description);
    EXPECT_EQ(again.Records[0].id, 1);
    EXPECT_EQ(again.Records[0].state, kPoiStored);
}

TEST(UserPoiList, AFirstStartMakesTheFolderTheFileAndTheTableWhoseIdsAreNeverUsedTwice)
{
    // Without folder, file and table, the load has to make all three.
    std::filesystem::remove_all(std::filesystem::path(HostDatabase()).parent_path());
    CUserPoiList list;
    list.Load();
    EXPECT_TRUE(list.Opened);
    EXPECT_TRUE(list.Records.IsEmpty());
    list.Add(u"A", u"", 35.6, 139.7);
    list.Add(u"B", u"", 35.6, 139.7);
    list.Save();

    CUserPoiList second;
    second.Load();
    ASSERT_EQ(second.Records.GetSize(), 2);
    second.Delete(Find(second, u"B"));
    second.Add(u"C", u"", 35.6, 139.7);
    second.Save();
    EXPECT_EQ(Sqlite().Query("SELECT Table_identity_Id, sUserPoiName FROM UserPOI ORDER BY 1"),
        (Rows { "1|A", "3|C" }))
        << "2 is not given again";
}

TEST(UserPoiList, TheLoadReadsAtMost500RowsInNameOrder)
{
    std::vector<std::string> names;
    // Stored from n500 down to n000, so ids run against the names: n000 has id 501. The load must
    // sort by name before it cuts at 500, otherwise n000, the last row stored, would be the one
    // left out instead of n500.
    for (int i = 500; i >= 0; --i) {
        char name[16];
        std::snprintf(name, sizeof(name), "n%03d", i);
        names.push_back(name);
    }
    MakeDatabase(names);
    CUserPoiList list;
    list.Load();
    ASSERT_EQ(list.Records.GetSize(), 500);
    EXPECT_EQ(list.Records[0].name, CString(u"n000"));
    EXPECT_EQ(list.Records[499].name, CString(u"n499"));
    EXPECT_EQ(list.Records[0].id, 501);
}

TEST(UserPoiList, FilesWithoutTheTableOrNoDatabaseAtAll)
{
    std::vector<std::u16string> debugLines;
    tiv::SetDebugOutputListener([&](const std::u16string& line) { debugLines.push_back(line); });
    tiv::ClearDeviceTranscript();

    MakeDatabase({});
    Sqlite().Exec("DROP TABLE UserPOI");
    CUserPoiList tableless;
    tableless.Load();
    // A database without the table still counts as opened; the list is just empty and the insert
    // of the save fails.
    EXPECT_TRUE(tableless.Opened);
    EXPECT_TRUE(tableless.Records.IsEmpty());
    tableless.Add(u"A", u"", 35.6, 139.7);
    tableless.Save();
    // Only the start of the line is compared, as its details may differ.
    const bool statementFailed = std::any_of(debugLines.begin(), debugLines.end(),
        [](const std::u16string& line) { return line.starts_with(u"_com_issue_errorex("); });
    EXPECT_TRUE(statementFailed) << "the failed insert is logged";

    std::filesystem::remove(HostDatabase());
    const std::string notes = "Landmarks: the station, the post office.\r\n";
    // Binary mode keeps the bytes as given for the comparison below. The stream is a temporary and
    // closes at the end of this statement, before the load reads the file.
    std::ofstream(HostDatabase(), std::ios::binary) << notes;
    CUserPoiList notADatabase;
    notADatabase.Load();
    EXPECT_FALSE(notADatabase.Opened);
    EXPECT_TRUE(notADatabase.Records.IsEmpty());
    notADatabase.Add(u"A", u"", 35.6, 139.7);
    notADatabase.Save();
    EXPECT_FALSE(notADatabase.Opened);
    EXPECT_EQ(FileBytes(), notes) << "left as it was";

    // The listener refers to debugLines, so it is taken away before that goes out of scope.
    tiv::SetDebugOutputListener(nullptr);
    EXPECT_FALSE(debugLines.empty());
    EXPECT_TRUE(tiv::DeviceTranscript().empty()) << "debug lines never reach the user";
}

TEST(UserPoiList, ColumnsOfAnyContentLoadWithoutAFault)
{
    MakeDatabase({});
    Sqlite db;
    // SQLite accepts any kind of value in these columns, so the rows hold NULL, text in place of a
    // number, the extremes of 64 bits, huge and fractional numbers and binary data.
    db.Exec("INSERT INTO UserPOI VALUES (7, NULL, NULL, 'north', NULL);"
            "INSERT INTO UserPOI VALUES (8, 'huge', x'00ff', 9223372036854775807, -9223372036854775808);"
            "INSERT INTO UserPOI VALUES (9, 'real', 'r', 1.5e300, -2.5);"
            "INSERT INTO UserPOI VALUES (10, x'41', 'blob name', 500400000, 126000000);"
            "DELETE FROM log");
    CUserPoiList list;
    list.Load();
    ASSERT_EQ(list.Records.GetSize(), 4);
    for (int32_t id : { 7, 8, 9, 10 }) {
        int at = 0;
        // Searched by id, because the order follows the name and the updates change the names.
        while (at < list.Records.GetSize() && list.Records[at].id != id)
            ++at;
        ASSERT_LT(at, list.Records.GetSize()) << id;
        // Both flags say that the coordinates are unchanged, so the zeros are ignored. The new
        // name alone makes the record one to be saved.
        list.Update(at, list.Records[at].name + u"+", list.Records[at].description, 0, 0, true, true);
    }
    list.Save();
    Rows statements = Statements();
    // Sorted as text, which puts 10 before 7. The order in which the rows are saved is not part of
    // this test.
    std::sort(statements.begin(), statements.end());
    EXPECT_EQ(statements, (Rows { "update|10", "update|7", "update|8", "update|9" }))
        << "each written back, without a fault";
}

TEST(UserPoiList, CoordinatesTheirUnitsAndTheUnchangedFlags)
{
    MakeDatabase({ "A" });
    // 35 and 139 degrees exactly, at 3600000 to the degree. The database holds them in the Tokyo
    // datum, the list in WGS84, so the load has to convert them.
    Sqlite().Exec("UPDATE UserPOI SET nLatitude = 126000000, nLongitude = 500400000");
    CUserPoiList list;
    list.Load();
    ASSERT_EQ(list.Records.GetSize(), 1);
    double lat = 0;
    double lon = 0;
    NVE_Convert_Tokyo2WGS(35.0, 139.0, &lat, &lon);
    EXPECT_DOUBLE_EQ(list.Records[0].latitude, lat) << "139 degrees east arrive whole";
    EXPECT_DOUBLE_EQ(list.Records[0].longitude, lon);

    // The flags work one by one: 99.0 is ignored because the latitude is marked unchanged, and
    // 140.5 is taken.
    list.Update(0, u"A", u"", 99.0, 140.5, true, false);
    EXPECT_DOUBLE_EQ(list.Records[0].latitude, lat) << "unchanged";
    EXPECT_DOUBLE_EQ(list.Records[0].longitude, 140.5);
    list.Update(0, u"A", u"", -33.8688, -70.6693, false, false);
    EXPECT_DOUBLE_EQ(list.Records[0].latitude, -33.8688) << "a southern place is taken";
    EXPECT_DOUBLE_EQ(list.Records[0].longitude, -70.6693) << "a western one too";
    list.Save();

    double tokyoLat = 0;
    double tokyoLon = 0;
    // The save converts back to the Tokyo datum before it turns degrees into the stored unit, so
    // the expected numbers are made the same way.
    NVE_Convert_WGS2Tokyo(-33.8688, -70.6693, &tokyoLat, &tokyoLon);
    EXPECT_EQ(Sqlite().Query("SELECT nLatitude, nLongitude FROM UserPOI"),
        Rows { std::to_string(MillisecondsOfArc(tokyoLat)) + "|"
            + std::to_string(MillisecondsOfArc(tokyoLon)) });
}

TEST(UserPoiList, NamePositions)
{
    struct Case {
        std::vector<const char16_t*> names;
        const char16_t* added;
        int position;
    } const cases[] = {
        { {}, u"A", 0 },
        { { u"A", u"C" }, u"B", 1 },
        { { u"A", u"C", u"C" }, u"C", 2 },
        { { u"B" }, u"A", 0 },
        { { u"A", u"B" }, u"C", 2 },
        { { u"A", u"A", u"A", u"B" }, u"A", 2 },
        { { u"ア", u"イ" }, u"あ", 0 },
    };
    // A name goes in order, and among equal names in front of the last one: C added to A, C, C
    // lands at 2, between the two.
    for (const Case& c : cases) {
        CUserPoiList list;
        for (const char16_t* name : c.names)
            list.Records.Add(UserPoi { 1, name, u"", 0, 0, kPoiStored });
        EXPECT_EQ(list.Add(c.added, u"", 0, 0), c.position) << tiv::test::Utf8(c.added);
        EXPECT_EQ(list.Records[c.position].state, kPoiNew);
        // No id until a save has stored the record.
        EXPECT_EQ(list.Records[c.position].id, -1);
    }

    CUserPoiList list;
    for (const char16_t* name : { u"A", u"B", u"C" })
        list.Records.Add(UserPoi { 1, name, u"", 0, 0, kPoiStored });
    // With A taken out the list is B, C, and D belongs behind them at 2. Counted with A still in
    // place it would be 3.
    EXPECT_EQ(list.Update(0, u"D", u"", 0, 0, true, true), 2) << "placed over the list without it";
    EXPECT_EQ(list.Records[2].state, kPoiChanged);
    // Three records have the indexes 0 to 2, so 3 is refused with -1.
    EXPECT_EQ(list.Update(3, u"E", u"", 0, 0, true, true), -1);
}

TEST(UserPoiList, ValuesAsText)
{
    struct Case {
        VARIANT value;
        const char16_t* text;
        bool ok;
    };
    // Sets the type first and then lets the caller fill the matching member, so a case cannot give
    // a type without saying which value goes with it.
    auto value = [](VARTYPE type, auto set) {
        VARIANT v;
        v.vt = type;
        set(v);
        return v;
    };
    // The number is (high * 2^64 + mantissa) / 10^scale, with the sign kept apart: 12345 at scale
    // 2 is 123.45, and high 1 with mantissa 1 is 18446744073709551617, more than 64 bits hold.
    auto decimal = [&](ULONGLONG mantissa, BYTE scale, BYTE sign, ULONG high = 0) {
        return value(VT_DECIMAL, [=](VARIANT& v) {
            v.decVal.Lo64 = mantissa;
            v.decVal.Hi32 = high;
            v.decVal.scale = scale;
            v.decVal.sign = sign;
        });
    };
    // Empty and NULL count as converted and give an empty text, while an array is refused. A
    // double is written with ten significant digits, which rounds pi to 3.141592654.
    const Case cases[] = {
        { VARIANT(), u"", true },
        { value(VT_NULL, [](VARIANT&) {}), u"", true },
        { MakeI2Variant(-12), u"-12", true },
        { value(VT_UI1, [](VARIANT& v) { v.bVal = 200; }), u"200", true },
        { MakeI4Variant(-2147483647 - 1), u"-2147483648", true },
        { value(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }), u"4000000000", true },
        { value(VT_R8, [](VARIANT& v) { v.dblVal = 3.14159265358979; }), u"3.141592654", true },
        { value(VT_R4, [](VARIANT& v) { v.fltVal = 0.5f; }), u"0.5", true },
        { decimal(500400000, 0, 0), u"500400000", true },
        { decimal(648000000, 0, DECIMAL_NEG), u"-648000000", true },
        { decimal(9223372036854775807ull, 0, 0), u"9223372036854775807", true },
        { decimal(1, 0, 0, 1), u"18446744073709551617", true },
        { decimal(12345, 2, 0), u"123.45", true },
        { MakeBstrVariant(u"駅前"), u"駅前", true },
        { value(VT_ARRAY | VT_UI1, [](VARIANT&) {}), u"", false },
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that the cases with an empty result show that the text is really
        // overwritten, also when the conversion is refused.
        CString text = u"before";
        EXPECT_EQ(CUsrADOCE::VariantToText(c.value, text), c.ok) << tiv::test::Utf8(c.text);
        EXPECT_EQ(text, CString(c.text));
    }
}

} // namespace
