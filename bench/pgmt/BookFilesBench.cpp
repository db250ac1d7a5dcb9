// Loading and saving a full book in NAB, BES, BET and BRL, beside the I/O floor of the same
// file's bytes: read and written whole with plain stdio, and replaced in one flushed step as
// the savers do. And a BRL text of one long line beside the same text in short lines.
#include "BookFormats.h"
#include "tivbench.h"
#include "winfile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One row per format, the name serving as file extension and label. Plain function pointers are
// enough because the lambdas in the table capture nothing. A load hands ownership of the new book
// to the caller.
struct Format {
    const char* name;
    std::unique_ptr<BookDocument> (*load)(BookFormats&, const CString&);
    bool (*save)(BookFormats&, BookDocument&, const CString&);
};

// The row number is the second benchmark argument, so reordering rows changes what a given
// argument selects. The BRL loader alone is passed a page size, the same 32 by 22 that
// FullBookDocument builds with.
const Format kFormats[] = {
    { "nab", [](BookFormats& f, const CString& p) { return f.LoadNab(p); },
        [](BookFormats& f, BookDocument& d, const CString& p) { return f.SaveNab(d, p); } },
    { "bes", [](BookFormats& f, const CString& p) { return f.LoadBes(p); },
        [](BookFormats& f, BookDocument& d, const CString& p) { return f.SaveBes(d, p); } },
    { "bet", [](BookFormats& f, const CString& p) { return f.LoadBet(p); },
        [](BookFormats& f, BookDocument& d, const CString& p) { return f.SaveBet(d, p); } },
    { "brl", [](BookFormats& f, const CString& p) { return f.LoadBrl(p, 32, 22); },
        [](BookFormats& f, BookDocument& d, const CString& p) { return f.SaveBrl(d, p); } },
};

// Every text line of every page full of words; marks on line 0 of page 1 and each fifth line.
std::unique_ptr<BookDocument> FullBookDocument(int pages)
{
    auto book = std::make_unique<BookDocument>(32, 22, pages);
    // Exactly 32 characters, so each text line fills the width.
    const CString text(u"BRAILLE BOOK LINE OF WORDS AB CD");
    for (int p = 1; p <= pages; ++p)
        for (int l = 1; l < 22; ++l)
            book->SetLineText(p, l, text);
    // Steps through pages, not lines: a 10-page book is marked on pages 1 and 6.
    for (int p = 1; p <= pages; p += 5)
        book->SetLineMark(p, 0, 1);
    return book;
}

CString PathOf(const Format& format, int pages)
{
    CreateDirectoryW(u"\\flashdisk\\bench", nullptr);
    std::string name = "\\flashdisk\\bench\\book" + std::to_string(pages) + "." + format.name;
    // Widens char by char, which is right only while the name stays ASCII. Ten pages of nab give
    // book10.nab.
    return CString(std::u16string(name.begin(), name.end()));
}

// The format's file of the full book, written once.
CString SavedBook(const Format& format, int pages)
{
    CString path = PathOf(format, pages);
    BookFormats formats;
    // A file left by an earlier run is used as it is, so a change to FullBookDocument reaches the
    // loads only after the old files are deleted.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) format.save(formats, *FullBookDocument(pages), path);
    return path;
}

std::string FileBytes(const CString& path)
{
    std::string bytes;
    ReadDeviceFile(path.str(), bytes);
    return bytes;
}

void Load(benchmark::State& state)
{
    const Format& format = kFormats[state.range(1)];
    CString path = SavedBook(format, static_cast<int>(state.range(0)));
    BookFormats formats;
    for (auto _ : state)
        benchmark::DoNotOptimize(format.load(formats, path));
    // The size is read after the loop, so this extra read is not timed.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileBytes(path).size()));
    state.SetLabel(format.name);
}

void Save(benchmark::State& state)
{
    const Format& format = kFormats[state.range(1)];
    int pages = static_cast<int>(state.range(0));
    CString path = SavedBook(format, pages);
    // Built once outside the loop, so only the saving is timed. Each pass saves the same book over
    // the file that SavedBook made sure of.
    auto book = FullBookDocument(pages);
    BookFormats formats;
    for (auto _ : state)
        benchmark::DoNotOptimize(format.save(formats, *book, path));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileBytes(path).size()));
    state.SetLabel(format.name);
}

void ReadFloor(benchmark::State& state)
{
    const Format& format = kFormats[state.range(1)];
    CString path = SavedBook(format, static_cast<int>(state.range(0)));
    // One byte more than the file, so fread asks past the end and has to meet end of file. The
    // byte count below takes that byte off again.
    std::vector<char> buffer(FileBytes(path).size() + 1);
    for (auto _ : state) {
        FILE* file = DeviceFopen(path.str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size() - 1));
    state.SetLabel(std::string(format.name) + " bytes, stdio");
}

void WriteFloor(benchmark::State& state)
{
    const Format& format = kFormats[state.range(1)];
    std::string bytes = FileBytes(SavedBook(format, static_cast<int>(state.range(0))));
    // A separate name keeps the book file that the other benchmarks load untouched. ReplaceFloor
    // writes to the same copy.
    CString path(PathOf(format, static_cast<int>(state.range(0))) + u".copy");
    for (auto _ : state) {
        FILE* file = DeviceFopen(path.str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Closing is part of the timed work, since stdio may hold bytes in its buffer until then.
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.SetLabel(std::string(format.name) + " bytes, stdio");
}

void ReplaceFloor(benchmark::State& state)
{
    const Format& format = kFormats[state.range(1)];
    std::string bytes = FileBytes(SavedBook(format, static_cast<int>(state.range(0))));
    CString path(PathOf(format, static_cast<int>(state.range(0))) + u".copy");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceDeviceFile(path.str(), bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.SetLabel(std::string(format.name) + " bytes, flushed and renamed");
}

// A text saved without line breaks: one BRL line without a blank, beside the same text in
// lines of the width, which loads into the same pages. The long line should cost no more.
CString LongLinePath(int cells, bool cut)
{
    CreateDirectoryW(u"\\flashdisk\\bench", nullptr);
    std::string name = "\\flashdisk\\bench\\line" + std::to_string(cells) + (cut ? "cut" : "") + ".brl";
    CString path(std::u16string(name.begin(), name.end()));
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        std::string text;
        for (int i = 0; i < cells; ++i) {
            // The letters run A to Z over and over, so the text holds no blank at which a line
            // could be broken.
            text += static_cast<char>('A' + i % 26);
            // Breaks after cells 31, 63 and so on: 65536 cells make 2048 lines of 32.
            if (cut && i % 32 == 31) text += '\n';
        }
        // The cut text already ends in a line break when cells is a multiple of 32, so only the
        // long line gains one here. Needs at least one cell, as back() on an empty string is
        // undefined.
        if (text.back() != '\n') text += '\n';
        ReplaceDeviceFile(path.str(), text);
    }
    return path;
}

// Compares page count and line text only, not marks. The count is checked first so that the loop
// asks both books for the same pages. The line count comes from the first book, so both must be
// loaded with the same page size.
bool SamePages(const BookDocument& a, const BookDocument& b)
{
    if (a.PageCount() != b.PageCount()) return false;
    for (int p = 1; p <= a.PageCount(); ++p)
        for (int l = 0; l < a.Lines(); ++l)
            if (a.LineText(p, l) != b.LineText(p, l)) return false;
    return true;
}

void LoadLongLine(benchmark::State& state)
{
    int cells = static_cast<int>(state.range(0));
    bool cut = state.range(1) != 0;
    BookFormats formats;
    // Both shapes are loaded and compared whichever one is timed, because their times mean
    // something side by side only if the pages agree.
    auto longLine = formats.LoadBrl(LongLinePath(cells, false), 32, 22);
    auto lines = formats.LoadBrl(LongLinePath(cells, true), 32, 22);
    if (!longLine || !lines || !SamePages(*longLine, *lines)) {
        state.SkipWithError("the long line and its lines give different pages");
        return;
    }
    CString path = LongLinePath(cells, cut);
    for (auto _ : state)
        benchmark::DoNotOptimize(formats.LoadBrl(path, 32, 22));
    // Counts cells rather than file bytes, so both shapes are rated on the same amount of text and
    // the extra line breaks of the cut file are left out.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(cells));
    state.SetLabel(cut ? "in lines of 32" : "one line");
}

void LongLineSizes(benchmark::internal::Benchmark* b)
{
    for (int cut : { 0, 1 }) {
        // The first value is the cell count and the second the cut flag, in the order LoadLongLine
        // reads them. A smoke run keeps only the 65536-cell size.
        b->Args({ 1 << 16, cut });
        if (!tiv::bench::Smoke()) b->Args({ 1 << 20, cut });
    }
    b->ArgNames({ "cells", "cut" });
    b->Unit(benchmark::kMillisecond);
}

void BookFileSizes(benchmark::internal::Benchmark* b)
{
    // The bound follows the table, so a new row in kFormats is measured by all five benchmarks
    // without a change here.
    for (int format = 0; format < static_cast<int>(std::size(kFormats)); ++format) {
        b->Args({ 10, format });
        if (!tiv::bench::Smoke()) b->Args({ 1000, format });
    }
    b->ArgNames({ "pages", "format" });
    b->Unit(benchmark::kMillisecond);
}

// Each benchmark calls SavedBook itself, so any of them can be run alone or in another order.
BENCHMARK(Load)->Apply(BookFileSizes);
BENCHMARK(ReadFloor)->Apply(BookFileSizes);
BENCHMARK(Save)->Apply(BookFileSizes);
BENCHMARK(WriteFloor)->Apply(BookFileSizes);
BENCHMARK(ReplaceFloor)->Apply(BookFileSizes);
BENCHMARK(LoadLongLine)->Apply(LongLineSizes);

} // namespace
