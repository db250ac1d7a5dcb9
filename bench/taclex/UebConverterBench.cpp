// EBAE-to-UEB rewriting of whole kind-2 entries, against liblouis translating the print text
// of the same English runs forward into UEB. The runs are liblouis's EBAE of random phrases,
// made once before timing.
#include "UebConverter.h"

#include "tivbench.h"

#include <benchmark/benchmark.h>
#include <liblouis/liblouis.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kEbaeTables = "en-us-brf.dis,en-us-g2.ctb";
constexpr const char* kUebTables = "en-us-brf.dis,en-ueb-g2.ctb";
constexpr int kMaxCells = 512;

int EntryCount()
{
    return tiv::bench::Smoke() ? 500 : 50000;
}

const char* const kWords[] = { "into", "the", "day", "to", "be", "by", "his", "and", "for", "of", "a", "with",
    "table", "middle", "common", "read", "herself", "ever", "word", "part", "here", "can't", "o'clock",
    "really", "nation", "station", "doubled", "finally", "ladder", "first", "other", "children", "knowledge",
    "1:30", "12.5", "$5", "4th", "21st", "(a)", "[it]", "wait...", "peaceful", "moment", "song", "helpless" };

// One line of liblouis forward translation in capitals; empty when it fails.
std::u16string Translate(const char* tables, const std::u16string& print)
{
    std::array<widechar, kMaxCells> in {}, out {};
    int inLength = static_cast<int>(std::min<std::size_t>(print.size(), in.size()));
    std::copy(print.begin(), print.begin() + inLength, in.begin());
    int outLength = kMaxCells;
    if (!lou_translateString(tables, in.data(), &inLength, out.data(), &outLength, nullptr, nullptr, 0))
        return {};
    std::u16string cells(out.begin(), out.begin() + outLength);
    for (char16_t& ch : cells)
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
    return cells;
}

struct Entries {
    std::vector<std::u16string> prints; // the print text of each entry's run
    std::vector<CString> bodies; // kind-2 entry bodies holding that run in EBAE
};

const Entries& Generated()
{
    static const Entries entries = [] {
        Entries e;
        std::mt19937 random(29);
        for (int i = 0; i < EntryCount(); ++i) {
            std::string phrase;
            for (int n = 1 + random() % 4; n > 0; --n)
                phrase += std::string(phrase.empty() ? "" : " ") + kWords[random() % std::size(kWords)];
            const std::u16string print(phrase.begin(), phrase.end());
            e.prints.push_back(print);
            e.bodies.emplace_back(u"A;I 8" + Translate(kEbaeTables, print) + u"0 ,KA9DO4 #A  ");
        }
        return e;
    }();
    return entries;
}

void BM_ConvertEntryKind2(benchmark::State& state)
{
    const Entries& entries = Generated();
    const taclex::UebConverter ueb;
    for (auto _ : state)
        for (const CString& body : entries.bodies)
            benchmark::DoNotOptimize(ueb.ConvertEntryKind2(body));
    state.SetItemsProcessed(state.iterations() * entries.bodies.size());
}

void BM_LiblouisForwardUeb(benchmark::State& state)
{
    const Entries& entries = Generated();
    for (auto _ : state)
        for (const std::u16string& print : entries.prints)
            benchmark::DoNotOptimize(Translate(kUebTables, print));
    state.SetItemsProcessed(state.iterations() * entries.prints.size());
}

BENCHMARK(BM_ConvertEntryKind2);
BENCHMARK(BM_LiblouisForwardUeb);

} // namespace
