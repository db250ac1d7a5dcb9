// Exact, forward and backward lookups through LexSearchToFile on a dictionary written by
// lexbuild, and the same lookups answered by SQLite from an indexed table of the same keys
// (LexOracle); every answer of the engine is checked against SQLite's before anything is
// timed. Then the decode of a 400-line entry.
#include "LexEngine.h"
#include "LexOracle.h"

#include "codepage.h"
#include "tivbench.h"
#include "winfile.h"
#include "winreg.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <set>

namespace {

// This is a device path: the engine gets it as it stands (through Sjis), while Dictionary resolves
// it to a host path for the writer.
constexpr const char* kFolder = "\\SD\\epwing\\bench";
constexpr const char16_t* kWork = u"\\windows\\epwingwork.dat";
// Goes to every LexOracle::Expected call, so the SQLite runs that are timed ask for the same
// answers as the ones checked.
constexpr int kLines = 20;

int Headwords()
{
    return tiv::bench::Smoke() ? 2000 : 100000;
}
int WordCount()
{
    return tiv::bench::Smoke() ? 30 : 1000;
}

// Turns a two-byte JIS code into UTF-8 by way of Shift-JIS, where two JIS rows share one lead
// byte. 0x3021 has an even row, so lead is 0x0F / 2 + 0x81 = 0x88 and trail is 0x21 + 0x7E = 0x9F.
std::string Utf8OfJis(int code)
{
    const int row = code >> 8, cell = code & 0xFF;
    int lead = (row - 0x21) / 2 + 0x81;
    // Shift-JIS lead bytes jump from 0x9F to 0xE0.
    if (lead > 0x9F) lead += 0x40;
    // Odd rows take the lower trail bytes, which must step over 0x7F: cell 0x60 gives 0x7F and
    // becomes 0x80.
    const int trail = (row & 1) ? cell + 0x1F + (cell + 0x1F >= 0x7F ? 1 : 0) : cell + 0x7E;
    const std::string sjis { static_cast<char>(lead), static_cast<char>(trail) };
    return WideToMb(MbToWide(sjis, 932), CP_UTF8);
}

std::string Sjis(const std::string& utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), 932);
}

// Writes the CDKEY value that switches the engine between its searches, or deletes it for null.
// The size counts bytes including the terminator, so "-2" is stored as 6. The value outlives the
// call, so whoever sets it must reset it with null before the next forward or exact lookup.
void SetKeyKind(const char16_t* value)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Environment", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (value)
        RegSetValueExW(key, u"CDKEY", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
            static_cast<DWORD>((std::char_traits<char16_t>::length(value) + 1) * 2));
    else
        RegDeleteValueW(key, u"CDKEY");
    RegCloseKey(key);
}

// All that the benchmarks share, built once by Dictionary and read-only afterwards.
struct Bench {
    lexbuild::Source source;
    std::vector<lexbuild::BookPlace> places;
    std::unique_ptr<lextest::LexOracle> oracle;
    std::vector<std::string> exact, forward, backward; // UTF-8
    std::string longEntry; // its text position, decimal
    std::string error; // set when the dictionary or a check failed
};

// Splits the kana by UTF-16 unit, one unit to a syllable. Each of the 67 results is three bytes of
// UTF-8, which PickWords relies on when it cuts words by bytes.
const std::vector<std::string>& Syllables()
{
    static const std::vector<std::string> syllables = [] {
        const std::u16string kana
            = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわ"
              u"がぎぐげござじずぜぞだでどばびぶべぼぱぴぷぺぽ";
        std::vector<std::string> out;
        for (char16_t c : kana)
            out.push_back(WideToMb(std::u16string(1, c), CP_UTF8));
        return out;
    }();
    return syllables;
}

// Fills the source with one book whose readings are unique but whose kanji may repeat. The
// generator is shared with PickWords, so an extra draw here also changes which words are looked
// up.
void MakeSource(Bench& b, std::mt19937& random)
{
    lexbuild::Book book;
    book.directory = "BENCH";
    book.title = "性能測定用辞書";
    for (int kind : { 0x90, 0x91, 0x70, 0x71 }) {
        lexbuild::IndexSpec spec;
        spec.kind = kind;
        // True for 0x90 and 0x70, false for 0x91 and 0x71.
        spec.group = (kind & 0x0F) == 0;
        book.indexes.push_back(spec);
    }
    // The set drops repeated readings, so the loop runs until enough distinct ones exist. Two to
    // five syllables out of 67 give far more than 100000 combinations, so it ends.
    std::set<std::string> readings;
    while (static_cast<int>(readings.size()) < Headwords()) {
        std::string reading;
        for (int n = 2 + static_cast<int>(random() % 4); n > 0; --n)
            reading += Syllables()[random() % Syllables().size()];
        readings.insert(reading);
    }
    std::vector<std::string> shuffled(readings.begin(), readings.end());
    // The set hands the readings over sorted; shuffling keeps the entries from reaching the writer
    // in key order.
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (const std::string& reading : shuffled) {
        std::string kanji;
        // Rows 0x30 to 0x4E with cells 0x21 to 0x7E, a range of JIS X 0208 in which each code is
        // an assigned kanji.
        for (int n = 1 + static_cast<int>(random() % 2); n > 0; --n)
            kanji += Utf8OfJis(
                0x3021 + static_cast<int>(random() % 31) * 0x100 + static_cast<int>(random() % 94));
        lexbuild::Entry entry;
        entry.keys = { reading, kanji };
        entry.heading = kanji + "【" + reading + "】";
        entry.text = { entry.heading, "「" + reading + "」の説明。" };
        book.entries.push_back(std::move(entry));
    }
    lexbuild::Entry longEntry;
    longEntry.keys = { "ながいこうもく" };
    longEntry.heading = "長い項目";
    for (int line = 0; line < 400; ++line)
        longEntry.text.push_back("長い項目の本文の一行、ここにいろいろなことが書いてある。");
    // Must stay the last entry: PickWords leaves out the last one, and Dictionary takes the long
    // entry's position from the back of the list.
    book.entries.push_back(std::move(longEntry));
    b.source.books.push_back(std::move(book));
}

void PickWords(Bench& b, std::mt19937& random)
{
    const auto& entries = b.source.books[0].entries;
    for (int i = 0; i < WordCount(); ++i) {
        // Words are drawn with replacement, so one may occur twice. keys[0] is the reading, as
        // MakeSource stores it.
        const std::string& reading = entries[random() % (entries.size() - 1)].keys[0];
        b.exact.push_back(reading);
        b.forward.push_back(reading.substr(0, 6)); // its first two syllables
        // A reading has at least two syllables, thus six bytes, so the subtraction cannot wrap.
        // For a two-syllable reading both cuts give the whole word.
        b.backward.push_back(reading.substr(reading.size() - 6));
    }
}

std::string Search(const std::string& sjisWord)
{
    // Removes the previous word's answer first, so that it cannot be read back as this word's. The
    // delete and the read are part of the time measured.
    DeleteFileW(kWork);
    static const std::string folder = Sjis(kFolder), work = WideToMb(kWork, CP_ACP);
    LexSearchToFile(folder.c_str(), 0, work.c_str(), sjisWord.c_str());
    std::string bytes;
    ReadDeviceFile(kWork, bytes);
    return bytes;
}

// Every word's work file as SQLite answers it.
std::string Check(Bench& b, const std::vector<std::string>& words, bool backward)
{
    SetKeyKind(backward ? u"-2" : nullptr);
    std::string error;
    for (const std::string& word : words) {
        const std::string got = WideToMb(MbToWide(Search(Sjis(word)), 932), CP_UTF8);
        const std::string expected = b.oracle->Expected(word, backward, kLines);
        if (!lextest::LexOracle::Matches(got, expected)) {
            error
                = "the engine and SQLite differ on " + word + "\nSQLite:\n" + expected + "\nengine:\n" + got;
            // Leaves the loop rather than the function, so that CDKEY is still reset below.
            break;
        }
    }
    SetKeyKind(nullptr);
    return error;
}

// Builds, writes and checks the dictionary at the first call. Google Benchmark may enter a
// benchmark function several times; the static keeps this work to one pass, and callers fetch it
// before their timed loop.
const Bench& Dictionary()
{
    static Bench b = [] {
        Bench d;
        // Static, so that the address given to LexSetConsole stays valid after this initialiser
        // returns.
        static lex::LexSilentConsole silent;
        lex::LexSetConsole(&silent);
        std::mt19937 random(71);
        MakeSource(d, random);
        PickWords(d, random);
        const std::string host = ResolveDevicePath(MbToWide(kFolder, CP_UTF8));
        // On failure places may be empty, so nothing below may run; the benchmarks find the error
        // and skip.
        if (!lexbuild::WriteDictionary(d.source, host, &d.places, d.error)) return d;
        d.oracle = std::make_unique<lextest::LexOracle>(d.source, d.places[0]);
        d.longEntry = std::to_string(d.places[0].entries.back().textStart);
        // Once one list has failed, the remaining ones are not checked and the first message is
        // kept.
        for (const auto& [words, backward] : { std::pair { &d.exact, false }, std::pair { &d.forward, false },
                 std::pair { &d.backward, true } })
            if (d.error.empty()) d.error = Check(d, *words, backward);
        if (!d.error.empty()) {
            // A wrong answer fails the run, also the test command's run of the smallest size.
            std::fprintf(stderr, "lexengine_bench: %s\n", d.error.c_str());
            std::exit(1);
        }
        return d;
    }();
    return b;
}

// One iteration looks up the whole list, and the item count turns that into lookups per second.
// Conversion to Shift-JIS and the registry write stay outside the timed loop.
void RunEngine(benchmark::State& state, const std::vector<std::string> Bench::*list, bool backward)
{
    const Bench& b = Dictionary();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    std::vector<std::string> words;
    for (const std::string& word : b.*list)
        words.push_back(Sjis(word));
    SetKeyKind(backward ? u"-2" : nullptr);
    for (auto _ : state)
        for (const std::string& word : words)
            benchmark::DoNotOptimize(Search(word));
    SetKeyKind(nullptr);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}

// Same list and same item count as RunEngine, so the two rates compare directly. The words stay in
// UTF-8, the form in which Check passes them to the oracle.
void RunSqlite(benchmark::State& state, const std::vector<std::string> Bench::*list, bool backward)
{
    const Bench& b = Dictionary();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    for (auto _ : state)
        for (const std::string& word : b.*list)
            benchmark::DoNotOptimize(b.oracle->Expected(word, backward, kLines));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>((b.*list).size()));
}

void lexengine_ExactLookup(benchmark::State& s)
{
    RunEngine(s, &Bench::exact, false);
}
void lexengine_ExactLookupSqlite(benchmark::State& s)
{
    RunSqlite(s, &Bench::exact, false);
}
void lexengine_ForwardLookup(benchmark::State& s)
{
    RunEngine(s, &Bench::forward, false);
}
void lexengine_ForwardLookupSqlite(benchmark::State& s)
{
    RunSqlite(s, &Bench::forward, false);
}
void lexengine_BackwardLookup(benchmark::State& s)
{
    RunEngine(s, &Bench::backward, true);
}
void lexengine_BackwardLookupSqlite(benchmark::State& s)
{
    RunSqlite(s, &Bench::backward, true);
}

// Runs the engine's command-line entry point on one text position and counts the bytes it leaves
// in the work file.
void lexengine_DecodeLongEntry(benchmark::State& state)
{
    const Bench& b = Dictionary();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    const std::string drive = std::string("-D") + kFolder, output = "-O" + WideToMb(kWork, CP_ACP);
    // The array only borrows its strings, so drive and output must live as long as the loop. The
    // count passed to LexMain must match its length.
    const char* argv[] = { "lexscan", drive.c_str(), output.c_str(), b.longEntry.c_str() };
    std::int64_t bytes = 0;
    for (auto _ : state) {
        DeleteFileW(kWork);
        LexMain(4, argv);
        std::string text;
        ReadDeviceFile(kWork, text);
        bytes += static_cast<std::int64_t>(text.size());
    }
    // Without this, a decode that writes nothing would pass for a very fast one.
    if (bytes == 0) state.SkipWithError("the long entry printed nothing");
    state.SetBytesProcessed(bytes);
}

BENCHMARK(lexengine_ExactLookup);
BENCHMARK(lexengine_ExactLookupSqlite);
BENCHMARK(lexengine_ForwardLookup);
BENCHMARK(lexengine_ForwardLookupSqlite);
BENCHMARK(lexengine_BackwardLookup);
BENCHMARK(lexengine_BackwardLookupSqlite);
BENCHMARK(lexengine_DecodeLongEntry);

} // namespace
