// The book pass (ConvertRudIzIrado) on a generated book of 20 volumes, about 2 MB of braille
// with contents, page lines, Japanese sentences and English passages; and, in the same run,
// the readers alone with a pipeline that drops every line: the floor that reading the volumes
// costs. Both first check their results: the pass makes the book, the readers see every line.
#include "BookDescription.h"
#include "BookPass.h"
#include "BookReaders.h"
#include "BookWriters.h"
#include "ConvertFolder.h"
#include "ConvertJob.h"
#include "FolderPath.h"
#include "codepage.h"
#include "winfile.h"

#include "tivbench.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kVolumes = 20;

// Kana sentences, an English passage and a code passage, in braille ASCII.
const char* const kSentences[] = {
    ">DS WEL' !\\\"* O%:0 AHZ?4",
    "XOH' I*S CFL S\"!HZ\\O4",
    "K\"*B (RSH9 ADBQ (K(F Y*BZ\\O4",
    "XOH' BBZ\\O4 8,A /> IS A SUN40",
    "WEL V*H\"* (FZ?4",
    "-<GB\"OP4-T BBZ\\O4",
    "!\\ ,8&,0 N<4",
    "A:L KHZ\\O4 XOH' BFL *FHZ\\O4",
};

std::size_t VolumeBytes()
{
    return tiv::bench::Smoke() ? 2000 : 100000;
}

std::string PageNumber(int page)
{
    std::string number = "#";
    for (char d : std::to_string(page))
        number += d == '0' ? 'J' : static_cast<char>('A' + (d - '1'));
    return number;
}

// One volume: a contents page naming the first pages' headings, then pages of sentences.
// lines counts the lines the readers hand over.
std::string Volume(std::mt19937& random, int& lines)
{
    std::string text = "stream\nrecord\ns|{FD})%\"\\      )%#A{FE})%\"\\{0D}";
    lines += 2;
    for (int page = 1; page <= 8; ++page, ++lines)
        text += "U\"\\=L \"\"\"\" " + PageNumber(page) + "{0D}";
    text += "\n";
    std::size_t bytes = text.size();
    for (int page = 1; bytes < VolumeBytes(); ++page) {
        std::string record = "record\ns|{FD}!\\S O\"V      " + PageNumber(page) + "{FE}U\"\\=L{0D}";
        lines += 2;
        for (int line = 0; line < 20; ++line, ++lines) {
            record += kSentences[random() % std::size(kSentences)];
            record += ' ';
            record += kSentences[random() % std::size(kSentences)];
            record += "{0D}";
        }
        bytes += record.size();
        text += record + "\n";
    }
    return text;
}

struct Book {
    daisy::ConvertJob job;
    std::size_t bytes = 0;
    int lines = 0;
};

const Book& TheBook()
{
    static const Book book = [] {
        InstallDeviceSeed();
        Book b;
        std::mt19937 random(69);
        CreateDirectoryPath(u"\\flashdisk\\bench\\in\\");
        CreateDirectoryPath(u"\\flashdisk\\bench\\out\\");
        for (int v = 1; v <= kVolumes; ++v) {
            bookgen::BookDescription description;
            std::string error;
            bookgen::ParseDescription(Volume(random, b.lines), description, error);
            const std::string bytes = bookgen::WriteBook(description, "bes");
            const std::string path = "\\flashdisk\\bench\\in\\v" + std::to_string(100 + v) + ".bes";
            ReplaceDeviceFile(MbToWide(path), bytes, false);
            b.job.inputPaths.push_back(path);
            b.bytes += bytes.size();
        }
        b.job.outputFolder = "\\flashdisk\\bench\\out";
        b.job.title = "bench";
        b.job.volumeLabel = "1";
        b.job.identifier = "bench";
        b.job.templateFolder = "\\flashdisk\\program";
        b.job.textToUtf8 = daisy::AnsiToUtf8;
        return b;
    }();
    return book;
}

struct DroppedLines : daisy::LineSink {
    int lines = 0;
    int HandleLine(std::string_view line, int) override
    {
        lines += !line.empty();
        return 0;
    }
};

int ReadAll(const Book& book)
{
    DroppedLines sink;
    daisy::BookHeader header;
    for (const std::string& path : book.job.inputPaths)
        if (daisy::ReadBesFile(path, "bench", header, sink) != 0) return -1;
    return sink.lines;
}

void BM_BookPass(benchmark::State& state)
{
    const Book& book = TheBook();
    if (daisy::ConvertRudIzIrado(book.job) != 0) {
        state.SkipWithError("the pass failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(daisy::ConvertRudIzIrado(book.job));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
}
BENCHMARK(BM_BookPass)->Unit(benchmark::kMillisecond);

void BM_ReadersOnly(benchmark::State& state)
{
    const Book& book = TheBook();
    if (ReadAll(book) != book.lines) {
        state.SkipWithError("the readers did not hand over every line");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll(book));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
}
BENCHMARK(BM_ReadersOnly)->Unit(benchmark::kMillisecond);

} // namespace
