// The book operations that walk the whole book, on a full 1,000-page book beside a 10-page
// one: a line opened at the top of page 1 (text flows through every page), a search for a
// key the book does not hold, and renumbering every page.
#include "BrailleBook.h"
#include "tivbench.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// Every text line of every page full of words.
std::unique_ptr<BrailleBook> FullBook(int pages)
{
    BookDocument document(32, 22, pages);
    const CString text(u"BRAILLE BOOK LINE OF WORDS AB CD");
    for (int p = 1; p <= pages; ++p)
        for (int l = 1; l < 22; ++l)
            document.SetLineText(p, l, text);
    return std::make_unique<BrailleBook>(&document, 1);
}

void OpenLineAtTop(benchmark::State& state)
{
    auto book = FullBook(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        book->OpenLine(1);
        book->DeleteLine(1);
    }
    state.SetLabel("open and delete a line");
}

void SearchMissingKey(benchmark::State& state)
{
    auto book = FullBook(static_cast<int>(state.range(0)));
    for (auto _ : state)
        book->FindNext(u"QQQ", 0);
}

void Renumber(benchmark::State& state)
{
    auto book = FullBook(static_cast<int>(state.range(0)));
    for (auto _ : state)
        book->Renumber();
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10);
    if (!tiv::bench::Smoke()) b->Arg(1000);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(OpenLineAtTop)->Apply(Sizes);
BENCHMARK(SearchMissingKey)->Apply(Sizes);
BENCHMARK(Renumber)->Apply(Sizes);

} // namespace
