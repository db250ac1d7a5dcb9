// A generated RSS 2.0 feed of 5,000 items, in UTF-8 and in Shift_JIS, read by the feed
// reader's parse and by the browser's; xmllint --noout on the same file, timed the same way,
// for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchText.h"
#include "FeedParser.h"
#include "MainFrame.h"
#include "codepage.h"
#include "tivbench.h"

namespace {

// Used by all three benchmarks, so each reads the same feed for a given encoding.
const int kItems = tiv::bench::Smoke() ? 50 : 5000;

// Item texts with markup escaped in the descriptions, as real feeds carry them.
std::string MakeFeed(int items, bool shiftJis)
{
    // The text is put together in UTF-16 and encoded once at the end. The encoding named here and
    // the code page chosen in the return must agree, or a parser would decode the bytes wrongly.
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"";
    text += shiftJis ? u"Shift_JIS" : u"UTF-8";
    text += u"\"?>\n<rss version=\"2.0\"><channel><title>ベンチマークの見本</title>"
            u"<link>http://127.0.0.1/</link><description>五千件の記事</description>\n";
    for (int i = 0; i < items; ++i) {
        const std::u16string n(MbToWide(std::to_string(i), CP_UTF8));
        // Descriptions are escaped twice where they hold an ampersand: "&amp;amp;" is read from
        // the XML as "&amp;", which is "&" once taken as HTML.
        text += u"<item><title>記事 " + n
            + u" 駅前の点字ブロックと音声案内</title><link>http://127.0.0.1/news/" + n
            + u".html</link><description>&lt;p&gt;本文の要約 " + n
            + u" です。&amp;amp; 歩道の整備が進みました。&lt;/p&gt;</description></item>\n";
    }
    text += u"</channel></rss>\n";
    return WideToMb(text, shiftJis ? 932 : CP_UTF8);
}

// Japanese characters take two bytes in Shift_JIS and mostly three in UTF-8, so the same items
// make feeds of different sizes; the counter shows which size a rate belongs to.
void Report(benchmark::State& state, const std::string& feed)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(feed.size()));
    state.counters["feed_bytes"] = static_cast<double>(feed.size());
}

void BM_FeedViewParseFeed(benchmark::State& state)
{
    const std::string feed = MakeFeed(kItems, state.range(0) != 0);
    // The library may call this function several times, so the frame is made once and kept. It is
    // not deleted, which keeps the global pointer valid after the function returns.
    static CMainFrame* frame = new CMainFrame;
    g_pMainFrame = frame;
    for (auto _ : state) {
        // A fresh entry for each pass keeps items from piling up; making and destroying it is part
        // of the time.
        FeedEntry entry;
        if (!frame->ParseFeed(feed.data(), feed.size(), entry)) state.SkipWithError("not read as a feed");
        benchmark::DoNotOptimize(entry.items.data());
    }
    Report(state, feed);
}
BENCHMARK(BM_FeedViewParseFeed)
    ->ArgName("shift_jis")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PagewalkParseFeed(benchmark::State& state)
{
    const std::string feed = MakeFeed(kItems, state.range(0) != 0);
    for (auto _ : state) {
        FeedDocument document;
        if (!ParseFeed(feed.data(), feed.size(), document)) state.SkipWithError("not read as a feed");
        benchmark::DoNotOptimize(document.items.data());
    }
    Report(state, feed);
}
BENCHMARK(BM_PagewalkParseFeed)
    ->ArgName("shift_jis")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_XmllintNoout(benchmark::State& state)
{
    if (std::system("xmllint --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("xmllint is not installed (scripts/packages-bench.txt)");
        return;
    }
    const std::string feed = MakeFeed(kItems, state.range(0) != 0);
    const std::string path = BenchFilePath("web_bench_feed.xml");
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before xmllint opens it.
    std::ofstream(path, std::ios::binary) << feed;
    const std::string command = "xmllint --noout '" + path + "' > /dev/null 2>&1";
    // Each pass starts a shell and a new xmllint process, and that start-up is in the time along
    // with the parsing.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("xmllint failed");
            break;
        }
    Report(state, feed);
}
// Real time matters here because the work is done in a child process, whose CPU time the
// benchmark's own thread clock does not count.
BENCHMARK(BM_XmllintNoout)
    ->ArgName("shift_jis")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
