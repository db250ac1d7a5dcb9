/*
 * Works out, without the engine, what a search should print, so that the two can be compared. The
 * constructor loads the entries of the first book and their index keys into an SQLite database in
 * memory, folding words with lexbuild's own IndexKey. Expected folds the searched word the same
 * way, asks for the entries with an equal key and then for the headings that follow in key order.
 * The position after a heading list is not known here, so Expected leaves it open and Matches
 * accepts a number in its place.
 */
#include "LexOracle.h"

#include <sqlite3.h>

#include <stdexcept>

namespace lextest {

namespace {

// An expected text that ends with this has its number left open. It doubles as the mark by which
// Matches knows such a text.
const std::string kOpenPosition = "\n<次項目:";

void Exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

std::string Column(sqlite3_stmt* statement, int column)
{
    const auto* text = sqlite3_column_text(statement, column);
    // SQLite gives a null pointer for a NULL column, which must not be passed to std::string.
    return text ? reinterpret_cast<const char*>(text) : "";
}

void BindWord(sqlite3_stmt* statement, int kind, const std::string& key)
{
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
    // comes first. SQLITE_TRANSIENT makes it copy the key, which therefore need not outlive the
    // call.
    sqlite3_reset(statement);
    sqlite3_bind_int(statement, 1, kind);
    sqlite3_bind_blob(statement, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

} // namespace

LexOracle::LexOracle(const lexbuild::Source& source, const lexbuild::BookPlace& place)
    : book_(source.books.at(0))
    , place_(place)
{
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    // BEGIN opens one transaction for all inserts, closed by the COMMIT below. In memory too, this
    // saves a transaction for each row.
    Exec(db_,
        "CREATE TABLE entries(id INTEGER PRIMARY KEY, text TEXT, heading TEXT, next INTEGER);"
        "CREATE TABLE keys(kind INTEGER, key BLOB, seq INTEGER, entry INTEGER); BEGIN");
    sqlite3_stmt* entry = Prepare("INSERT INTO entries VALUES(?, ?, ?, ?)");
    sqlite3_stmt* key = Prepare("INSERT INTO keys VALUES(?, ?, ?, ?)");
    for (std::size_t e = 0; e < book_.entries.size(); ++e) {
        const lexbuild::Entry& item = book_.entries[e];
        std::string text;
        for (const std::string& line : item.text)
            text += line + "\n";
        sqlite3_bind_int(entry, 1, static_cast<int>(e));
        sqlite3_bind_text(entry, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(entry, 3, item.heading.c_str(), -1, SQLITE_TRANSIENT);
        // at throws if the layout has fewer entries than the source, so a mismatched pair does not
        // go unnoticed.
        sqlite3_bind_int64(entry, 4, place_.entries.at(e).textEnd);
        sqlite3_step(entry);
        sqlite3_reset(entry);
    }
    for (const lexbuild::IndexSpec& index : book_.indexes) {
        kinds_.insert(index.kind);
        for (std::size_t e = 0; e < book_.entries.size(); ++e) {
            // Two words of an entry may fold to the same bytes in one index. Only the first is
            // stored, or the heading list, which has no DISTINCT, would show the entry twice.
            std::set<std::string> seen;
            for (const std::string& word : book_.entries[e].keys) {
                std::string bytes;
                if (!lexbuild::IndexKey(word, index.kind, book_.english, bytes) || !seen.insert(bytes).second)
                    continue;
                sqlite3_bind_int(key, 1, index.kind);
                sqlite3_bind_blob(key, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                // The entry number also serves as seq, so equal keys are listed in the order of
                // the source.
                sqlite3_bind_int(key, 3, static_cast<int>(e));
                sqlite3_bind_int(key, 4, static_cast<int>(e));
                sqlite3_step(key);
                sqlite3_reset(key);
            }
        }
    }
    sqlite3_finalize(entry);
    sqlite3_finalize(key);
    Exec(db_, "COMMIT; CREATE INDEX keys_order ON keys(kind, key, seq)");
    // Keys are stored and bound as blobs, which SQLite compares byte by byte without any
    // collation. DISTINCT and the order by id give each matching entry once, in source order.
    equal_ = Prepare("SELECT DISTINCT e.id, e.text, e.next FROM keys k JOIN entries e ON e.id = k.entry "
                     "WHERE k.kind = ? AND k.key = ? ORDER BY e.id");
    following_ = Prepare("SELECT e.heading FROM keys k JOIN entries e ON e.id = k.entry "
                         "WHERE k.kind = ? AND k.key > ? ORDER BY k.key, k.seq LIMIT ?");
}

LexOracle::~LexOracle()
{
    // The statements go first, because sqlite3_close refuses to close a database that still has
    // open ones.
    sqlite3_finalize(equal_);
    sqlite3_finalize(following_);
    sqlite3_close(db_);
}

sqlite3_stmt* LexOracle::Prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    return statement;
}

// Chooses the index for a word. Forward, that is 0x90 for kana, 0x92 for letters and 0x91 for the
// rest. Backward the kinds are 0x70, 0x72 and 0x71. If the book has no special index for the word,
// the general one is used.
int LexOracle::KindOf(const std::string& word, bool backward) const
{
    const int general = backward ? 0x71 : 0x91;
    const int special = lexbuild::IsKanaWord(word) ? general - 1
        : lexbuild::IsAlphabetWord(word)           ? general + 1
                                                   : general;
    return kinds_.count(special) ? special : general;
}

std::string LexOracle::Expected(const std::string& word, bool backward, int lines)
{
    const int kind = KindOf(word, backward);
    std::string key;
    // An empty key sorts before any longer one, so nothing longer equals it and the list starts at
    // the front of the index.
    if (!lexbuild::IndexKey(word, kind, book_.english, key)) key.clear(); // a word that folds to nothing
    std::string expected;
    BindWord(equal_, kind, key);
    while (sqlite3_step(equal_) == SQLITE_ROW)
        expected
            += Column(equal_, 1) + "\n<次項目:" + std::to_string(sqlite3_column_int64(equal_, 2)) + ">\n\n";
    BindWord(following_, kind, key);
    // The limit is bound after BindWord, once the statement has been reset.
    sqlite3_bind_int(following_, 3, lines);
    bool list = false;
    while (sqlite3_step(following_) == SQLITE_ROW) {
        // The title is written only with the first heading, so a search with nothing after it has
        // neither a title nor an open position.
        if (!list) expected += "<項目一覧>\n";
        list = true;
        expected += Column(following_, 0) + "\n";
    }
    if (list) expected += kOpenPosition;
    return expected;
}

bool LexOracle::Matches(const std::string& got, const std::string& expected)
{
    const bool open = expected.size() >= kOpenPosition.size()
        && expected.compare(expected.size() - kOpenPosition.size(), kOpenPosition.size(), kOpenPosition) == 0;
    // With no open number at the end, the two texts must be equal.
    if (!open) return got == expected;
    // A text shorter than expected fails here, so the substr below cannot start past its end.
    if (got.compare(0, expected.size(), expected) != 0) return false;
    const std::string tail = got.substr(expected.size());
    // What is left must be one digit or more and then the closing characters: 4106 with its
    // bracket and two line ends passes, a missing number does not.
    return tail.size() > 3 && tail.compare(tail.size() - 3, 3, ">\n\n") == 0
        && tail.find_first_not_of("0123456789") == tail.size() - 3;
}

} // namespace lextest
