/*
 * Exercises the database objects on real files in one device folder: creating and reopening,
 * refusing what is no database, parameters, value types and transactions. CreateWithTable fills
 * the connection member that Insert and Query work through, so it or a QueryFrom has to come
 * first. Query returns a recordset already on its first row, and ValueOf reads a column of
 * whatever row is current. The tests use distinct file names, and Create refuses one that exists.
 */
#include "adoce.h"

#include "winfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr const char16_t* kFolder = u"\\flashdisk\\dbtest";

CString PathOf(const char16_t* leaf)
{
    return CString(kFolder) + u"\\" + leaf;
}

class AdoceTest : public testing::Test {
protected:
    // The result is ignored, so a folder already there is no failure.
    void SetUp() override { CreateDirectoryW(kFolder, nullptr); }

    // A new database with the table t, open on connection.
    void CreateWithTable(const char16_t* leaf)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(SUCCEEDED(catalog.CreateInstance(u"ADOXCE.Catalog.3.1")));
        VARIANT handed;
        ASSERT_EQ(catalog->Create(PathOf(leaf), &handed), S_OK);
        ASSERT_EQ(connection.QueryFrom(handed), S_OK);
        // big is BIGINT and small is INT so that equal integers show the two ways out, VT_DECIMAL
        // and VT_I4.
        ASSERT_EQ(connection->Execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      u"name NTEXT, big BIGINT, small INT, real REAL, raw BLOB)",
                      nullptr, ADOCE::adCmdText),
            S_OK);
    }

    // Takes exactly four values, in the order name, big, small, real. raw stays NULL and id is
    // numbered by SQLite from 1.
    HRESULT Insert(const std::vector<VARIANT>& values)
    {
        return connection->Execute(
            u"INSERT INTO t (name, big, small, real) VALUES (?, ?, ?, ?)", nullptr, ADOCE::adCmdText, values);
    }

    _RecordsetPtr Query(const char16_t* sql)
    {
        _RecordsetPtr recordset;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(recordset.CreateInstance(u"ADOCE.Recordset.3.1"), S_OK);
        VARIANT active;
        active.vt = VT_DISPATCH;
        active.pdispVal = connection.Get();
        EXPECT_EQ(recordset->Open(MakeBstrVariant(sql), active, ADOCE::adOpenStatic, ADOCE::adLockReadOnly,
                      ADOCE::adCmdText),
            S_OK);
        return recordset;
    }

    // column counts from 0. The recordset must stand on a row, or the get_Value check fails.
    static VARIANT ValueOf(const _RecordsetPtr& recordset, SHORT column)
    {
        FieldsPtr fields;
        FieldPtr field;
        VARIANT value;
        EXPECT_EQ(recordset->get_Fields(&fields), S_OK);
        EXPECT_EQ(fields->get_Item(MakeI2Variant(column), &field), S_OK);
        EXPECT_EQ(field->get_Value(&value), S_OK);
        return value;
    }

    _CatalogPtr catalog;
    _ConnectionPtr connection;
};

TEST_F(AdoceTest, ObjectsComeOnlyFromTheirProgIds)
{
    // Hides the fixture's member of the same name.
    _ConnectionPtr connection;
    EXPECT_EQ(connection.CreateInstance(u"ADOCE.Recordset.3.1"), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(connection);
    EXPECT_EQ(connection.CreateInstance(u"ADOCE.Connection.3.1"), S_OK);
    // Starts at a value that is neither state, so a call that wrote nothing would show.
    long state = -1;
    EXPECT_EQ(connection->get_State(&state), S_OK);
    EXPECT_EQ(state, ADOCE::adStateClosed) << "a new connection reaches no database";
    EXPECT_EQ(connection->Execute(u"SELECT 1", nullptr, ADOCE::adCmdText), ADO_E_OBJECT_CLOSED);
}

TEST_F(AdoceTest, CreateMakesANewFileAndTheActiveConnectionOpensAnExistingOne)
{
    CreateWithTable(u"a.sdf");
    ASSERT_EQ(
        Insert({ MakeBstrVariant(u"one"), MakeI4Variant(1), MakeI4Variant(2), MakeI4Variant(3) }), S_OK);
    // Ends the first handle, so the name read at the end comes from the file and not through the
    // old connection.
    ASSERT_EQ(connection->Close(), S_OK);

    _CatalogPtr again;
    ASSERT_EQ(again.CreateInstance(u"ADOXCE.Catalog.3.1"), S_OK);
    VARIANT handed;
    EXPECT_EQ(again->Create(PathOf(u"a.sdf"), &handed), DB_E_CANNOTOPEN) << "the file is there";
    // Create empties the variant before it looks at the path.
    EXPECT_EQ(handed.vt, VT_EMPTY);
    ASSERT_EQ(again->put_ActiveConnection(MakeBstrVariant(PathOf(u"a.sdf"))), S_OK);
    ASSERT_EQ(again->get_ActiveConnection(&handed), S_OK);
    // Moves the fixture's connection to the reopened file, since Query goes through that member.
    ASSERT_EQ(connection.QueryFrom(handed), S_OK);
    _RecordsetPtr rows = Query(u"SELECT name FROM t");
    EXPECT_EQ(ValueOf(rows, 0).bstrVal, CString(u"one"));
}

TEST_F(AdoceTest, OnlyExistingDatabasesOpen)
{
    const std::string host = DevicePathToHost(std::u16string(PathOf(u"notes.sdf").GetString()));
    const std::string bytes = "This is a text file and no database.\r\n";
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // the catalog opens the file. Binary mode keeps the CR LF as it is.
    std::ofstream(host, std::ios::binary) << bytes;
    ASSERT_EQ(catalog.CreateInstance(u"ADOXCE.Catalog.3.1"), S_OK);
    EXPECT_EQ(catalog->put_ActiveConnection(MakeBstrVariant(PathOf(u"notes.sdf"))), DB_E_CANNOTOPEN);
    EXPECT_EQ(catalog->put_ActiveConnection(MakeBstrVariant(PathOf(u"missing.sdf"))), DB_E_CANNOTOPEN);
    VARIANT handed;
    // Both failed attempts dropped the catalog's connection, so it has none to hand out.
    ASSERT_EQ(catalog->get_ActiveConnection(&handed), S_OK);
    EXPECT_EQ(handed.vt, VT_EMPTY);

    std::string after;
    ASSERT_TRUE(ReadDeviceFile(std::u16string(PathOf(u"notes.sdf").GetString()), after));
    EXPECT_EQ(after, bytes) << "left as it was";
    EXPECT_EQ(GetFileAttributesW(PathOf(u"missing.sdf")), INVALID_FILE_ATTRIBUTES) << "nothing made";
}

TEST_F(AdoceTest, StatementsTakeTheirValuesAsParametersOneStatementACall)
{
    CreateWithTable(u"b.sdf");
    // Pasted into the statement, this would close the literal and drop the table; bound as a
    // parameter it is stored as plain text.
    const CString hostile = u"x'); DROP TABLE t; --";
    VARIANT changed;
    ASSERT_EQ(connection->Execute(u"INSERT INTO t (name) VALUES (?)", &changed, ADOCE::adCmdText,
                  { MakeBstrVariant(hostile) }),
        S_OK);
    EXPECT_EQ(changed.lVal, 1);
    EXPECT_EQ(connection->Execute(u"INSERT INTO t (name) VALUES (?)", nullptr, ADOCE::adCmdText, {}),
        DB_E_ERRORSINCOMMAND)
        << "a parameter without its value";
    // The second statement makes Prepare refuse the whole text, so the DELETE does not run either
    // and the row is still there below.
    EXPECT_EQ(
        connection->Execute(u"DELETE FROM t; DROP TABLE t", nullptr, ADOCE::adCmdText), DB_E_ERRORSINCOMMAND);
    EXPECT_EQ(connection->Execute(u"INSERT INTO nowhere VALUES (1)", nullptr, ADOCE::adCmdText),
        DB_E_ERRORSINCOMMAND);

    _RecordsetPtr rows = Query(u"SELECT name FROM t");
    EXPECT_EQ(ValueOf(rows, 0).bstrVal, hostile);
    long count = 0;
    EXPECT_EQ(rows->get_RecordCount(&count), S_OK);
    // Only the first insert took effect; the three refused statements changed nothing.
    EXPECT_EQ(count, 1);
}

TEST_F(AdoceTest, ValuesComeOutAsTheProviderTypesThem)
{
    CreateWithTable(u"c.sdf");
    VARIANT bigReal;
    bigReal.vt = VT_R8;
    bigReal.dblVal = 2.5;
    ASSERT_EQ(
        Insert({ MakeBstrVariant(u"みどり"), MakeI4Variant(500400000), MakeI4Variant(-7), bigReal }), S_OK);
    // Edge values: the negative of the largest 64-bit number in big, 2 to the 32nd in small, and a
    // blob in raw. real is not named and so is NULL.
    ASSERT_EQ(
        connection->Execute(u"INSERT INTO t (name, big, small, raw) VALUES (NULL, -9223372036854775807, "
                            u"4294967296, x'00ff')",
            nullptr, ADOCE::adCmdText),
        S_OK);

    _RecordsetPtr rows = Query(u"SELECT id, name, big, small, real, raw FROM t ORDER BY id");
    VARIANT id = ValueOf(rows, 0);
    EXPECT_EQ(id.vt, VT_I4);
    EXPECT_EQ(id.lVal, 1);
    EXPECT_EQ(ValueOf(rows, 1).bstrVal, CString(u"みどり"));
    VARIANT big = ValueOf(rows, 2);
    // The number would fit a LONG; the BIGINT declaration alone makes it VT_DECIMAL.
    ASSERT_EQ(big.vt, VT_DECIMAL);
    EXPECT_EQ(big.decVal.Lo64, 500400000u);
    EXPECT_EQ(big.decVal.sign, 0);
    EXPECT_EQ(big.decVal.scale, 0);
    EXPECT_EQ(ValueOf(rows, 3).lVal, -7);
    EXPECT_EQ(ValueOf(rows, 4).vt, VT_R8);
    EXPECT_EQ(ValueOf(rows, 5).vt, VT_NULL);

    VARIANT_BOOL end = VARIANT_TRUE;
    ASSERT_EQ(rows->MoveNext(), S_OK);
    EXPECT_EQ(rows->get_EndOfFile(&end), S_OK);
    EXPECT_EQ(end, VARIANT_FALSE);
    EXPECT_EQ(ValueOf(rows, 1).vt, VT_NULL);
    big = ValueOf(rows, 2);
    EXPECT_EQ(big.decVal.sign, DECIMAL_NEG);
    // The magnitude is held unsigned, apart from the sign.
    EXPECT_EQ(big.decVal.Lo64, 9223372036854775807u);
    EXPECT_EQ(ValueOf(rows, 3).vt, VT_DECIMAL) << "beyond 32 bits";
    EXPECT_EQ(ValueOf(rows, 5).vt, VT_ARRAY | VT_UI1);

    // Moving off the second and last row succeeds; only the end flag tells that no row is left.
    ASSERT_EQ(rows->MoveNext(), S_OK);
    EXPECT_EQ(rows->get_EndOfFile(&end), S_OK);
    EXPECT_EQ(end, VARIANT_TRUE);
    FieldsPtr fields;
    FieldPtr field;
    VARIANT value;
    ASSERT_EQ(rows->get_Fields(&fields), S_OK);
    // The query has six columns, 0 to 5, so 6 is the first number out of range.
    EXPECT_EQ(fields->get_Item(MakeI2Variant(6), &field), ADO_E_BAD_ARGUMENT);
    // A Field can be had past the end, as only reading its value needs a row.
    ASSERT_EQ(fields->get_Item(MakeI2Variant(0), &field), S_OK);
    EXPECT_EQ(field->get_Value(&value), ADO_E_NO_CURRENT_RECORD);
    EXPECT_EQ(rows->MoveNext(), ADO_E_NO_CURRENT_RECORD);

    // Closed while the recordset still holds its statement.
    ASSERT_EQ(connection->Close(), S_OK);
    long state = -1;
    EXPECT_EQ(rows->get_State(&state), S_OK);
    EXPECT_EQ(state, ADOCE::adStateClosed) << "the connection under it closed";
    // The closed check comes before the row check, so the same call now gives a different error
    // than above.
    EXPECT_EQ(field->get_Value(&value), ADO_E_OBJECT_CLOSED);
}

TEST_F(AdoceTest, ATransactionKeepsTheStatementsThatRanAndSkipsAFailedOne)
{
    CreateWithTable(u"d.sdf");
    ASSERT_EQ(connection->BeginTrans(), S_OK);
    EXPECT_EQ(Insert({ MakeBstrVariant(u"a"), MakeI4Variant(1), MakeI4Variant(1), MakeI4Variant(1) }), S_OK);
    // The table is unknown, so this fails while being prepared and leaves the transaction open for
    // the next insert.
    EXPECT_EQ(connection->Execute(u"INSERT INTO nowhere VALUES (1)", nullptr, ADOCE::adCmdText),
        DB_E_ERRORSINCOMMAND);
    EXPECT_EQ(Insert({ MakeBstrVariant(u"b"), MakeI4Variant(2), MakeI4Variant(2), MakeI4Variant(2) }), S_OK);
    EXPECT_EQ(connection->CommitTrans(), S_OK);
    EXPECT_EQ(connection->CommitTrans(), DB_E_ERRORSINCOMMAND) << "no transaction left";

    _RecordsetPtr rows = Query(u"SELECT count(*) FROM t");
    // count(*) has no declared type, so the number arrives as VT_I4 and lVal is the member to
    // read.
    EXPECT_EQ(ValueOf(rows, 0).lVal, 2);
}

} // namespace
