// Paging through a long entry one key at a time: forward with 10 from the first line, and
// backward with 14 and then 12 up to the first line, at display widths 18 and 32. Kind 2's
// lines need the entry's first "# " and kind 32's carry a span flag from line to line, so both
// depend on the lines before them.
#include "DicIndex.h"

#include "tivbench.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// About 30 KB of entry text (2 KB for the smoke run): senses, examples and codes of both kinds.
const std::u16string& LongEntry()
{
    static const std::u16string entry = [] {
        const std::size_t size = tiv::bench::Smoke() ? 2000 : 30000;
        const char16_t* pieces[]
            = { u"##A ", u"#=;=B\\ ", u"#8 8A BOOK ( POEMS0 ", u"#; 8BOOK A TABLE0 ", u"33O ", u"_S2",
                  u"#?/A B C D#/? ", u"_R", u"_7", u"KN\"*B4 ", u"I<*S ", u"!0I>Y4 ", u"LIBR>Y ", u"# " };
        std::mt19937 random(32);
        std::u16string text = u"BOOK# ";
        while (text.size() < size)
            text += pieces[random() % std::size(pieces)];
        return text;
    }();
    return entry;
}

taclex::DicIndex& Shown(int dicNo, int width)
{
    static taclex::SharedDisplayState shared;
    static std::unique_ptr<taclex::DicIndex> index;
    index = std::make_unique<taclex::DicIndex>(u"\\flashdisk\\bench\\none.dic", dicNo, width, &shared);
    index->PrepareEntry(CString(LongEntry()));
    return *index;
}

void BM_PageForward(benchmark::State& state)
{
    taclex::DicIndex& index = Shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::int64_t keys = 0;
    for (auto _ : state) {
        index.DisplayString(13);
        for (int start = -1; index.lineStart != start; ++keys) {
            start = index.lineStart;
            benchmark::DoNotOptimize(index.DisplayString(10));
        }
    }
    state.SetItemsProcessed(keys);
    state.counters["lines"] = static_cast<double>(keys) / static_cast<double>(state.iterations());
}

void BM_PageBackward(benchmark::State& state)
{
    taclex::DicIndex& index = Shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::int64_t keys = 0;
    for (auto _ : state) {
        index.DisplayString(14);
        for (++keys; index.lineStart > 0; ++keys)
            benchmark::DoNotOptimize(index.DisplayString(12));
    }
    state.SetItemsProcessed(keys);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({ "kind", "width" });
    for (int kind : { 2, 32 })
        for (int width : { 18, 32 })
            if (!tiv::bench::Smoke() || (kind == 2 && width == 18)) bench->Args({ kind, width });
}

BENCHMARK(BM_PageForward)->Apply(Sizes);
BENCHMARK(BM_PageBackward)->Apply(Sizes);

} // namespace
