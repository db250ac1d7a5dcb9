// English grade 2 braille of about 1 MB back-translated by TranslateEnglishGrade2 and by
// liblouis's lou_backTranslateString (en-us-g2), after checking that both give the same text
// for every line; and BackTranslateLine over a Japanese braille book of the same size.
#include "BackTranslation.h"
#include "EnglishPassages.h"
#include "KanaTable.h"

#include "tivbench.h"

#include <benchmark/benchmark.h>
#include <liblouis/liblouis.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kLouisTables = "en-us-brf.dis,en-us-g2.ctb";

std::size_t BookBytes()
{
    return tiv::bench::Smoke() ? 20000 : 1000000;
}

// Words that the two translators read alike, in contracted braille.
const char* const kEnglishWords[] = { "!", ",!", "CAT", "AB", "F/", "YR", "YRF", "CD", "WD", "%D", "SD",
    "ALW", "TGR", "2T", "P]H", "O'C", "K", "P", "\"!", "GD", "LR", "NEC", "AG/", ",,BRL", "#AJ", "#ABC", "7",
    "A3ESS", "3C]N", "M.T", "A#", "A4ED", "E7S", "[N", "HOW8", "8HELLO0", "XS", "HM", "MYF", "\"T", "\"O",
    "AL", "TD", "S*", "BL", ",JOHN", "RJC", "P]CV", "QK", "%", "?", ":", "DCV" };

// Lines of 30 to 60 words, about `bytes` in all.
std::vector<std::string> EnglishLines(std::size_t bytes)
{
    std::mt19937 random(70);
    std::vector<std::string> lines;
    for (std::size_t total = 0; total < bytes;) {
        std::string line;
        for (int words = 30 + static_cast<int>(random() % 31); words > 0; --words)
            line += std::string(line.empty() ? "" : " ") + kEnglishWords[random() % std::size(kEnglishWords)];
        total += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Ours(const std::string& line)
{
    char buffer[daisy::kContractionBufferSize];
    daisy::TextSink out(buffer, sizeof buffer - 1);
    daisy::TranslateEnglishGrade2(line, out);
    return std::string(out.View());
}

// liblouis's text of a line; lines are ASCII, so are the texts.
std::string Louis(const std::string& line, std::vector<widechar>& in, std::vector<widechar>& out)
{
    in.assign(line.begin(), line.end());
    out.resize(line.size() * 16 + 16);
    int inLength = static_cast<int>(in.size());
    int outLength = static_cast<int>(out.size());
    if (!lou_backTranslateString(
            kLouisTables, in.data(), &inLength, out.data(), &outLength, nullptr, nullptr, 0))
        return "(liblouis failed)";
    return std::string(out.begin(), out.begin() + outLength);
}

// Empty when every line gives the same text both ways, else the first line that does not.
std::string FirstDifference(const std::vector<std::string>& lines)
{
    std::vector<widechar> in, out;
    for (const std::string& line : lines) {
        const std::string ours = Ours(line), louis = Louis(line, in, out);
        if (ours != louis) return line + "\n  ours: " + ours + "\n  liblouis: " + louis;
    }
    return {};
}

std::size_t Bytes(const std::vector<std::string>& lines)
{
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    return bytes;
}

void BM_EnglishGrade2(benchmark::State& state)
{
    const std::vector<std::string> lines = EnglishLines(BookBytes());
    if (const std::string difference = FirstDifference(lines); !difference.empty()) {
        state.SkipWithError(("results differ: " + difference).c_str());
        return;
    }
    char buffer[daisy::kContractionBufferSize];
    for (auto _ : state) {
        for (const std::string& line : lines) {
            daisy::TextSink out(buffer, sizeof buffer - 1);
            daisy::TranslateEnglishGrade2(line, out);
            benchmark::DoNotOptimize(out.Size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes(lines)));
}

void BM_LiblouisGrade2(benchmark::State& state)
{
    const std::vector<std::string> lines = EnglishLines(BookBytes());
    if (const std::string difference = FirstDifference(lines); !difference.empty()) {
        state.SkipWithError(("results differ: " + difference).c_str());
        return;
    }
    std::vector<widechar> in, out;
    for (auto _ : state)
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(Louis(line, in, out));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes(lines)));
    lou_free();
}

// A Japanese braille book: lines of kana words with punctuation, brackets, numbers, English
// passages and now and then a code passage, at most 1024 cells as the readers cut them.
std::vector<std::string> JapaneseLines(std::size_t bytes)
{
    std::mt19937 random(16);
    auto kana = [&random] { return std::string(daisy::kKanaTable[2 + random() % 150].braille); };
    std::vector<std::string> lines;
    for (std::size_t total = 0; total < bytes;) {
        std::string line;
        while (line.size() < 40 + random() % 900) {
            for (int cells = 2 + static_cast<int>(random() % 6); cells > 0; --cells)
                line += kana();
            const unsigned pick = random() % 20;
            line += pick < 10 ? " " : pick < 13 ? "4 " : pick < 15 ? "; " : "";
            if (pick == 15) line += " -" + kana() + kana() + "- ";
            if (pick == 16) line += "#ABC ";
            if (pick == 17)
                line += "8" + std::string(kEnglishWords[random() % std::size(kEnglishWords)]) + " K0 ";
            if (pick == 18) line += "7" + kana() + "7 ";
            if (pick == 19 && random() % 8 == 0) line += ",8,A$B,0 ";
        }
        line.resize(std::min<std::size_t>(line.size(), 1024));
        total += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

void BM_JapaneseLines(benchmark::State& state)
{
    const std::vector<std::string> lines = JapaneseLines(BookBytes());
    char text[2050];
    for (auto _ : state) {
        daisy::TranslationState translation;
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(daisy::BackTranslateLine(line.c_str(), text, sizeof text, translation));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes(lines)));
}

BENCHMARK(BM_EnglishGrade2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiblouisGrade2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JapaneseLines)->Unit(benchmark::kMillisecond);

} // namespace
