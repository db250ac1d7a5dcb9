// Exact and prefix searches on a written 150,000-record dictionary (the group cached or loaded
// again for every key), against SQLite answering the same keys from an indexed table of the
// same words; and backward translation against liblouis.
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

// Keys of one initial (the group stays cached) or taking turns over all initials.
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

void RunDic(benchmark::State& state, bool warm, bool exact)
{
    const std::vector<std::string> keys = Keys(warm, exact);
    taclex::DicIndexFile file(Dic().devicePath, 58);
    if (!file.IsOpen()) state.SkipWithError("dictionary did not open");
    for (auto _ : state)
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(file.Search(key));
    state.SetItemsProcessed(state.iterations() * keys.size());
}

void RunSqlite(benchmark::State& state, bool warm, bool exact)
{
    const std::vector<std::string> keys = Keys(warm, exact);
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE words(word TEXT, record INTEGER); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO words VALUES(?, ?)", -1, &insert, nullptr);
    for (std::size_t i = 0; i < Dic().words.size(); ++i) {
        sqlite3_bind_text(insert, 1, Dic().words[i].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, static_cast<int>(i));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT; CREATE INDEX words_word ON words(word)", nullptr, nullptr, nullptr);
    // Exact: the records of the word; prefix: the first word at or after the key.
    const char* sql = exact ? "SELECT record FROM words WHERE word = ?"
                            : "SELECT record FROM words WHERE word >= ? ORDER BY word LIMIT 1";
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    for (auto _ : state) {
        for (const std::string& key : keys) {
            sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(query) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_int(query, 0));
            sqlite3_reset(query);
        }
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
    sqlite3_finalize(query);
    sqlite3_close(db);
}

void BM_DicExactWarm(benchmark::State& s)
{
    RunDic(s, true, true);
}
void BM_DicExactCold(benchmark::State& s)
{
    RunDic(s, false, true);
}
void BM_DicPrefixWarm(benchmark::State& s)
{
    RunDic(s, true, false);
}
void BM_DicPrefixCold(benchmark::State& s)
{
    RunDic(s, false, false);
}
void BM_SqliteExact(benchmark::State& s)
{
    RunSqlite(s, false, true);
}
void BM_SqlitePrefix(benchmark::State& s)
{
    RunSqlite(s, false, false);
}
BENCHMARK(BM_DicExactWarm);
BENCHMARK(BM_DicExactCold);
BENCHMARK(BM_DicPrefixWarm);
BENCHMARK(BM_DicPrefixCold);
BENCHMARK(BM_SqliteExact);
BENCHMARK(BM_SqlitePrefix);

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
