// ReplaceEntities in one pass beside the table's rows replaced in turn over the whole text
// (what the library's order asks for, done literally), on the same page text; and the result
// scraper on a long result page.
#include "EntitiesRowByRow.h"
#include "LibraryPages.h"
#include "PageText.h"
#include "tivbench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The page builder and the row check in BM_ParseSearchResult both use this count, so they stay in
// step when it changes.
const int kRows = tiv::bench::Smoke() ? 20 : 2000;

// A result page of kRows rows, with entities in its cells.
const CString& ResultPageText()
{
    // Built on the first call and shared from then on. Each benchmark makes its first call in the
    // check before its loop, so the building is not timed.
    static const CString page = [] {
        CString html = u"<html><head><title>トームポート図書館　検索結果一覧</title></head><body>"
                       u"<p class=\"supplement\">3ページ中1ページ目</p><table summary=\"検索結果一覧\"><thead><tr>"
                       u"<th>連番</th><th>タイトル</th><th>著者名</th><th>出版者</th><th>ダウン</th></tr></thead><tbody>";
        // The four numbers fill the row number, the id in the link, the volume in the title and
        // the id in the form, in that order. The first row shows 1 but carries B0000 in both ids,
        // and each row holds seven entities.
        for (int i = 0; i < kRows; ++i)
            html.AppendFormat(u"<tr><td>%d</td><td><a href=\"CN1DT1?id=B%04d&amp;m=1\">猫&amp;犬 &lt;第%d巻&gt;</a></td>"
                              u"<td>夏目&nbsp;漱石</td><td>点字&hellip;出版 &copy;</td><td><form action=\"CN1DL1\">"
                              u"<input type=\"hidden\" name=\"id\" value=\"B%04d\"><input type=\"submit\" value=\"ダウンロード\">"
                              u"</form></td></tr>",
                i + 1, i, i, i);
        return html + u"</tbody></table></body></html>";
    }();
    return page;
}

bool SameResults()
{
    // Both replacement benchmarks run this before their loops, so neither is timed on a result the
    // other would not give.
    const bool same = tomeport::ReplaceEntities(ResultPageText()) == ReplaceEntitiesRowByRow(ResultPageText());
    if (!same) std::fprintf(stderr, "the two replacements differ\n");
    return same;
}

void BM_ReplaceEntitiesOnePass(benchmark::State& state)
{
    if (!SameResults()) return state.SkipWithError("results differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(tomeport::ReplaceEntities(ResultPageText()));
    // The length counts UTF-16 units, so it is doubled to give bytes.
    state.SetBytesProcessed(state.iterations() * ResultPageText().GetLength() * 2);
}
BENCHMARK(BM_ReplaceEntitiesOnePass)->Unit(benchmark::kMillisecond);

void BM_ReplaceEntitiesRowByRow(benchmark::State& state)
{
    if (!SameResults()) return state.SkipWithError("results differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceEntitiesRowByRow(ResultPageText()));
    state.SetBytesProcessed(state.iterations() * ResultPageText().GetLength() * 2);
}
BENCHMARK(BM_ReplaceEntitiesRowByRow)->Unit(benchmark::kMillisecond);

void BM_ParseSearchResult(benchmark::State& state)
{
    const CString url = u"https://lib.example/tomeport/library/cgi-bin/CN1MN1";
    // A scraper that dropped rows would look faster than it is, so the count has to equal kRows
    // before timing starts.
    if (tomeport::ParseSearchResult(ResultPageText(), url, url).results.size() != static_cast<std::size_t>(kRows))
        return state.SkipWithError("rows lost");
    for (auto _ : state)
        benchmark::DoNotOptimize(tomeport::ParseSearchResult(ResultPageText(), url, url));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ParseSearchResult)->Unit(benchmark::kMillisecond);

} // namespace
