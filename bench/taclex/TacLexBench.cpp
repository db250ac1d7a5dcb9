// Exact and prefix searches on a written 150,000-record dictionary (keys of one group, or of a
// new group every time), through the groups' index and by the walk of every record, against
// SQLite answering the same question from an indexed table of the same words; both sides give
// the same records before they are timed. The first search after opening, against SQLite
// opening its database file. Backward translation against liblouis.
#include "BackTranslationTables.h"
#include "DicIndexFile.h"
#include "DicWriter.h"
#include "EnglishBackTranslator.h"

#include "tivbench.h"
#include "winfile.h"

#include <benchmark/benchmark.h>
#include <liblouis/liblouis.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

namespace {

int Records()
{
    return tiv::bench::Smoke() ? 2000 : 150000;
}
int KeyCount()
{
    return tiv::bench::Smoke() ? 100 : 10000;
}

struct Dictionary {
    std::vector<std::string> words; // in file order: by initial, then as made
    std::string path; // host path
    CString devicePath;
};

// Random words of 3 to 10 letters, grouped by initial as the index stores them.
const Dictionary& Dic()
{
    static const Dictionary dic = [] {
        Dictionary d;
        std::mt19937 random(27);
        std::set<std::string> seen;
        while (static_cast<int>(seen.size()) < Records()) {
            std::string word(3 + random() % 8, 'A');
            for (char& ch : word)
                ch = static_cast<char>('A' + random() % 26);
            seen.insert(word);
        }
        std::vector<std::string> shuffled(seen.begin(), seen.end());
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::stable_sort(
            shuffled.begin(), shuffled.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
        d.words = shuffled;
        dicwrite::DicSource source;
        source.cellsPerBlock = 32;
        source.recordWidth = 12;
        for (const std::string& word : d.words)
            source.records.push_back({ word, -1, "BODY " + word });
        std::string bytes, error;
        dicwrite::WriteDic(source, bytes, error);
        d.devicePath = u"\\flashdisk\\bench\\big.dic";
        d.path = DevicePathToHost(d.devicePath.str());
        std::filesystem::create_directories(std::filesystem::path(d.path).parent_path());
        std::ofstream(d.path, std::ios::binary | std::ios::trunc) << bytes;
        return d;
    }();
    return dic;
}

// Keys of one initial (the group stays loaded) or taking turns over all initials.
std::vector<std::string> Keys(bool warm, bool exact)
{
    const Dictionary& d = Dic();
    std::mt19937 random(7);
    std::vector<std::string> keys;
    std::vector<std::string> pool;
    for (const std::string& word : d.words)
        if (!warm || word[0] == 'M') pool.push_back(word);
    while (static_cast<int>(keys.size()) < KeyCount()) {
        std::string key = pool[random() % pool.size()];
        keys.push_back(exact ? key : key.substr(0, 3) + "ZZZZ");
    }
    if (!warm) std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
    return keys;
}

// The same look-ups in SQLite, over a table of the same words with their record numbers.
class SqliteWords {
public:
    explicit SqliteWords(const char* path)
    {
        sqlite3_open(path, &m_db);
        sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS words(word TEXT, record INTEGER); BEGIN", nullptr,
            nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO words VALUES(?, ?)", -1, &insert, nullptr);
        for (std::size_t i = 0; i < Dic().words.size(); ++i) {
            sqlite3_bind_text(insert, 1, Dic().words[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, static_cast<int>(i));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(
            m_db, "COMMIT; CREATE INDEX IF NOT EXISTS words_word ON words(word)", nullptr, nullptr, nullptr);
    }
    ~SqliteWords() { sqlite3_close(m_db); }
    SqliteWords(const SqliteWords&) = delete;
    SqliteWords& operator=(const SqliteWords&) = delete;
    sqlite3* Db() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// The dictionary's answer in SQLite: the records of the word, in file order; without one, the
// first record in file order among the words that share the most leading letters with the key.
class SqliteSearch {
public:
    explicit SqliteSearch(sqlite3* db)
    {
        sqlite3_prepare_v2(
            db, "SELECT record FROM words WHERE word = ? ORDER BY record", -1, &m_exact, nullptr);
        sqlite3_prepare_v2(
            db, "SELECT min(record) FROM words WHERE word >= ? AND word < ?", -1, &m_nearest, nullptr);
    }
    ~SqliteSearch()
    {
        sqlite3_finalize(m_exact);
        sqlite3_finalize(m_nearest);
    }
    SqliteSearch(const SqliteSearch&) = delete;
    SqliteSearch& operator=(const SqliteSearch&) = delete;

    const std::vector<int>& Search(const std::string& key)
    {
        m_records.clear();
        sqlite3_bind_text(m_exact, 1, key.c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(m_exact) == SQLITE_ROW)
            m_records.push_back(sqlite3_column_int(m_exact, 0));
        sqlite3_reset(m_exact);
        for (std::size_t length = key.size(); m_records.empty() && length > 0; --length) {
            const std::string low = key.substr(0, length), high = low + "~";
            sqlite3_bind_text(m_nearest, 1, low.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(m_nearest, 2, high.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(m_nearest) == SQLITE_ROW && sqlite3_column_type(m_nearest, 0) != SQLITE_NULL)
                m_records.push_back(sqlite3_column_int(m_nearest, 0));
            sqlite3_reset(m_nearest);
        }
        if (m_records.empty()) m_records.push_back(0);
        return m_records;
    }

private:
    sqlite3_stmt* m_exact = nullptr;
    sqlite3_stmt* m_nearest = nullptr;
    std::vector<int> m_records;
};

std::vector<int> DicRecords(taclex::DicIndexFile& file, const std::string& key)
{
    std::vector<int> records;
    file.Search(key);
    for (int k = 1; k <= file.HitCount(); ++k)
        records.push_back(file.HitRecord(k));
    return records;
}

// Both sides give the same records for every key, and the index the records of the walk.
bool SameRecords(benchmark::State& state, const std::vector<std::string>& keys)
{
    taclex::DicIndexFile indexed(Dic().devicePath, 58), walked(Dic().devicePath, 58);
    walked.SetIndexed(false);
    SqliteWords words(":memory:");
    SqliteSearch sqlite(words.Db());
    for (const std::string& key : keys) {
        const std::vector<int> ours = DicRecords(indexed, key);
        if (ours != sqlite.Search(key) || ours != DicRecords(walked, key)) {
            state.SkipWithError(("the sides differ on " + key).c_str());
            return false;
        }
    }
    return true;
}

// indexed false: the walk of every record of the group.
void RunDic(benchmark::State& state, bool warm, bool exact, bool indexed)
{
    const std::vector<std::string> keys = Keys(warm, exact);
    if (!SameRecords(state, keys)) return;
    taclex::DicIndexFile file(Dic().devicePath, 58);
    file.SetIndexed(indexed);
    if (!file.IsOpen()) state.SkipWithError("dictionary did not open");
    for (const std::string& key : keys) // every group loaded and indexed once
        file.Search(key);
    for (auto _ : state)
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(file.Search(key));
    state.SetItemsProcessed(state.iterations() * keys.size());
}

void RunSqlite(benchmark::State& state, bool warm, bool exact)
{
    const std::vector<std::string> keys = Keys(warm, exact);
    if (!SameRecords(state, keys)) return;
    SqliteWords words(":memory:");
    SqliteSearch sqlite(words.Db());
    for (auto _ : state)
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(sqlite.Search(key).front());
    state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_DicExactWarm(benchmark::State& s)
{
    RunDic(s, true, true, true);
}
void BM_DicExactCold(benchmark::State& s)
{
    RunDic(s, false, true, true);
}
void BM_DicPrefixWarm(benchmark::State& s)
{
    RunDic(s, true, false, true);
}
void BM_DicPrefixCold(benchmark::State& s)
{
    RunDic(s, false, false, true);
}
void BM_DicWalkExactWarm(benchmark::State& s)
{
    RunDic(s, true, true, false);
}
void BM_DicWalkPrefixWarm(benchmark::State& s)
{
    RunDic(s, true, false, false);
}
void BM_SqliteExactWarm(benchmark::State& s)
{
    RunSqlite(s, true, true);
}
void BM_SqliteExactCold(benchmark::State& s)
{
    RunSqlite(s, false, true);
}
void BM_SqlitePrefixWarm(benchmark::State& s)
{
    RunSqlite(s, true, false);
}
void BM_SqlitePrefixCold(benchmark::State& s)
{
    RunSqlite(s, false, false);
}
BENCHMARK(BM_DicExactWarm);
BENCHMARK(BM_DicExactCold);
BENCHMARK(BM_DicPrefixWarm);
BENCHMARK(BM_DicPrefixCold);
BENCHMARK(BM_DicWalkExactWarm);
BENCHMARK(BM_DicWalkPrefixWarm);
BENCHMARK(BM_SqliteExactWarm);
BENCHMARK(BM_SqliteExactCold);
BENCHMARK(BM_SqlitePrefixWarm);
BENCHMARK(BM_SqlitePrefixCold);

// The first search after opening: the dictionary opened, one key searched (its group read and
// indexed) and closed, against SQLite opening its database file and answering the same key.
void BM_DicOpenAndSearch(benchmark::State& state)
{
    const std::vector<std::string> keys = Keys(false, true);
    std::size_t next = 0;
    for (auto _ : state) {
        taclex::DicIndexFile file(Dic().devicePath, 58);
        benchmark::DoNotOptimize(file.Search(keys[next++ % keys.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DicOpenAndSearch);

void BM_SqliteOpenAndQuery(benchmark::State& state)
{
    const std::vector<std::string> keys = Keys(false, true);
    const std::string path = std::filesystem::path(Dic().path).replace_extension(".sqlite").string();
    std::filesystem::remove(path);
    {
        SqliteWords made(path.c_str());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        {
            SqliteSearch sqlite(db);
            benchmark::DoNotOptimize(sqlite.Search(keys[next++ % keys.size()]).front());
        }
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteOpenAndQuery);

// The braille words of the tables and contracted words made from prefixes, group signs,
// two-cell contractions and letters.
std::vector<std::u16string> TranslationWords()
{
    std::vector<std::u16string> words;
    auto split = [&words](std::u16string_view text) {
        for (std::size_t at = 1, blank; (blank = text.find(u' ', at)) != std::u16string_view::npos;
             at = blank + 1)
            words.emplace_back(text.substr(at, blank - at));
    };
    for (auto list : taclex::kBackWholeBraille)
        split(list);
    split(taclex::kBackPrefixBraille);
    const std::u16string_view parts[] = { u"ST", u"1", u"*", u"]", u"+", u"\"D", u"R", u"M", u"2", u"3", u"4",
        u"BL", u"#", u";S", u",Y", u"?", u"&", u"=", u"AB", u"T" };
    std::mt19937 random(14);
    const int generated = tiv::bench::Smoke() ? 50 : 2000;
    for (int i = 0; i < generated; ++i) {
        std::u16string word;
        for (int n = 2 + random() % 4; n > 0; --n)
            word += parts[random() % std::size(parts)];
        words.push_back(word);
    }
    return words;
}

void BM_Translate(benchmark::State& state)
{
    const std::vector<std::u16string> words = TranslationWords();
    const taclex::EnglishBackTranslator translator;
    for (auto _ : state)
        for (const std::u16string& word : words)
            benchmark::DoNotOptimize(translator.Translate(CString(word)));
    state.SetItemsProcessed(state.iterations() * words.size());
}

void BM_LiblouisBackTranslate(benchmark::State& state)
{
    const std::vector<std::u16string> words = TranslationWords();
    const char* tables = "en-us-brf.dis,en-us-g2.ctb";
    widechar in[64], out[256];
    for (auto _ : state) {
        for (const std::u16string& word : words) {
            int inLength = static_cast<int>(std::min<std::size_t>(word.size(), 64));
            std::copy(word.begin(), word.begin() + inLength, in);
            int outLength = 256;
            benchmark::DoNotOptimize(
                lou_backTranslateString(tables, in, &inLength, out, &outLength, nullptr, nullptr, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * words.size());
    lou_free();
}
BENCHMARK(BM_Translate);
BENCHMARK(BM_LiblouisBackTranslate);

} // namespace
