// SQLite as an independent answer to a search: the entries of a lexbuild source with their
// keys as lexbuild stores them (its own JIS conversion, reversal for backward and folding for
// the kana indexes), asked for the entries whose key equals the word's key and the headings
// that follow in key order. Used by the engine's tests and its benchmark.
#pragma once

#include "LexBuild.h"

#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace lextest {

class LexOracle {
public:
    // Loads book 0 of the source; `place` is where lexbuild put its entries.
    LexOracle(const lexbuild::Source& source, const lexbuild::BookPlace& place);
    ~LexOracle();
    LexOracle(const LexOracle&) = delete;
    LexOracle& operator=(const LexOracle&) = delete;

    // The index the engine takes for a typed word: a kana or alphabet word its own index when
    // the book has one, else the general index of that direction.
    int KindOf(const std::string& word, bool backward) const;

    // What LexSearchToFile writes for the word (UTF-8): the texts of the equal entries, each
    // with its "<次項目:" line, then "<項目一覧>" and at most `lines` headings; when a list
    // follows, the text ends with its opening "\n<次項目:", whose position is left open.
    std::string Expected(const std::string& word, bool backward, int lines);

    // True when a work file (UTF-8) is what Expected said.
    static bool Matches(const std::string& got, const std::string& expected);

private:
    sqlite3_stmt* Prepare(const char* sql);

    const lexbuild::Book& book_;
    const lexbuild::BookPlace& place_;
    std::set<int> kinds_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* equal_ = nullptr;
    sqlite3_stmt* following_ = nullptr;
};

} // namespace lextest
