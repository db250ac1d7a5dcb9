// Every search word of the oracle source, forward and backward, against SQLite: the entries
// are loaded with their keys as lexbuild stores them, and SQLite names the entries whose key
// equals the word's key and the headings that follow in key order. The work file of
// LexSearchToFile must hold exactly those texts, then the candidate list.
#include "LexTestSupport.h"

#include "LexBuild.h"

#include "tivtest.h"

#include <sqlite3.h>

#include <set>

namespace lextest {
namespace {

constexpr int kLines = 4;

class Oracle : public LexTest {
protected:
    void SetUp() override
    {
        LexTest::SetUp();
        std::string error;
        ASSERT_TRUE(lexbuild::ParseSource(SourceText("oracle"), source, error)) << error;
        ASSERT_TRUE(lexbuild::WriteDictionary(source, HostPath(kFolder), &places, error)) << error;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        Exec("CREATE TABLE keys(kind INTEGER, key BLOB, seq INTEGER, entry INTEGER)");
        const lexbuild::Book& book = source.books[0];
        sqlite3_stmt* insert = Prepare("INSERT INTO keys VALUES(?, ?, ?, ?)");
        for (const lexbuild::IndexSpec& index : book.indexes) {
            kinds.insert(index.kind);
            for (std::size_t e = 0; e < book.entries.size(); ++e) {
                std::set<std::string> seen;
                for (const std::string& word : book.entries[e].keys) {
                    std::string key;
                    if (!lexbuild::IndexKey(word, index.kind, false, key) || !seen.insert(key).second) continue;
                    sqlite3_bind_int(insert, 1, index.kind);
                    sqlite3_bind_blob(insert, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int(insert, 3, static_cast<int>(e));
                    sqlite3_bind_int(insert, 4, static_cast<int>(e));
                    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
                    sqlite3_reset(insert);
                }
            }
        }
        sqlite3_finalize(insert);
        Exec("CREATE INDEX keys_order ON keys(kind, key, seq)");
        SetEnvironment("CDLINES", std::to_string(kLines));
    }
    void TearDown() override
    {
        SetEnvironment("CDLINES", "");
        SetEnvironment("CDKEY", "");
        sqlite3_close(db);
        LexTest::TearDown();
    }

    void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        return statement;
    }
    std::vector<int> Entries(const char* sql, int kind, const std::string& key)
    {
        sqlite3_stmt* query = Prepare(sql);
        sqlite3_bind_int(query, 1, kind);
        sqlite3_bind_blob(query, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(query, 3, kLines);
        std::vector<int> entries;
        while (sqlite3_step(query) == SQLITE_ROW)
            entries.push_back(sqlite3_column_int(query, 0));
        sqlite3_finalize(query);
        return entries;
    }

    // The index the engine takes for a typed word: kana and alphabet words their own index
    // when the book has it, else the general one of that direction.
    int KindOf(const std::string& word, bool backward) const
    {
        const int general = backward ? 0x71 : 0x91;
        const int special = lexbuild::IsKanaWord(word) ? general - 1 : lexbuild::IsAlphabetWord(word) ? general + 1 : general;
        return kinds.count(special) ? special : general;
    }

    // What the work file must hold, but for the list's closing position.
    std::string Expected(const std::string& word, bool backward)
    {
        const int kind = KindOf(word, backward);
        std::string key;
        if (!lexbuild::IndexKey(word, kind, false, key)) key.clear(); // a key that folds to nothing
        const lexbuild::Book& book = source.books[0];
        std::string expected;
        std::set<int> printed;
        for (int e : Entries("SELECT entry FROM keys WHERE kind = ? AND key = ? ORDER BY seq", kind, key)) {
            if (!printed.insert(e).second) continue;
            for (const std::string& line : book.entries[static_cast<std::size_t>(e)].text)
                expected += line + "\n";
            expected += "\n<次項目:" + std::to_string(places[0].entries[static_cast<std::size_t>(e)].textEnd) + ">\n\n";
        }
        const std::vector<int> following
            = Entries("SELECT entry FROM keys WHERE kind = ? AND key > ? ORDER BY key, seq LIMIT ?", kind, key);
        if (!following.empty()) {
            expected += "<項目一覧>\n";
            for (int e : following)
                expected += book.entries[static_cast<std::size_t>(e)].heading + "\n";
            expected += "\n<次項目:";
        }
        return expected;
    }

    std::string Search(const std::string& word)
    {
        const std::string work = "\\windows\\epwingwork.dat";
        WriteDeviceFile(work, "");
        LexSearchToFile(Sjis(kFolder).c_str(), 0, work.c_str(), Sjis(word).c_str());
        return Utf8(ReadDeviceFile(work));
    }

    void Check(bool backward)
    {
        SetEnvironment("CDKEY", backward ? "-2" : "");
        for (const std::string& word : source.queries) {
            const std::string expected = Expected(word, backward);
            const std::string got = Search(word);
            const std::string scope = word + (backward ? " (backward)" : " (forward)");
            const std::string open = "\n<次項目:";
            if (expected.size() >= open.size() && expected.compare(expected.size() - open.size(), open.size(), open) == 0) {
                EXPECT_EQ(got.substr(0, expected.size()), expected) << scope;
                const std::string tail = got.substr(std::min(got.size(), expected.size()));
                EXPECT_TRUE(tail.size() > 3 && tail.compare(tail.size() - 3, 3, ">\n\n") == 0
                    && tail.find_first_not_of("0123456789") == tail.size() - 3)
                    << scope << ": " << tail;
            } else {
                EXPECT_EQ(got, expected) << scope;
            }
        }
    }

    static constexpr const char* kFolder = "\\SD\\epwing\\oracle";
    lexbuild::Source source;
    std::vector<lexbuild::BookPlace> places;
    std::set<int> kinds;
    sqlite3* db = nullptr;
};

TEST_F(Oracle, ForwardSearchesAnswerAsSqlite)
{
    Check(false);
}

TEST_F(Oracle, BackwardSearchesAnswerAsSqlite)
{
    Check(true);
}

TEST_F(Oracle, EqualKeysGoOnOverThePageEnd)
{
    // The kana index breaks its pages after three entries: こう's six entries span three pages.
    const std::string got = Search("こう");
    for (const char* text : { "口【こう】", "校【こう】", "高【こう】", "香【こう】", "甲【こう】", "光【こう】" })
        EXPECT_NE(got.find(std::string(text) + "\n"), std::string::npos) << text;
    EXPECT_EQ(got.find("<項目一覧>\n効果【こうか】\n高校【こうこう】\n"), got.find("<項目一覧>"));
}

} // namespace
} // namespace lextest
