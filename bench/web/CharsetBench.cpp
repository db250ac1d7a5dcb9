// EUC-JP, ISO-2022-JP and UTF-8 pages to Shift-JIS: the converters beside glibc iconv on the
// same text, each side's output checked equal before it is timed. The UTF-8 page comes once
// plain and once with a character that code page 932 lacks every 8 characters.
#include "BenchText.h"
#include "JapaneseCharsets.h"
#include "codepage.h"
#include "tivbench.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const std::size_t kTextBytes = tiv::bench::Smoke() ? 16 << 10 : 1 << 20;

// Returns the number of bytes written and leaves the size of `out` alone, so one buffer serves
// many calls. The status of iconv is not looked at here; a conversion that stops early shows as a
// shorter result, which SameOutput finds when it compares.
std::size_t Iconv(iconv_t cd, const std::string& in, std::string& out)
{
    char* inPtr = const_cast<char*>(in.data());
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    // Puts the descriptor back in its initial shift state. It is reused for each iteration, and
    // ISO-2022-JP input depends on the state the last call left behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    return out.size() - outLeft;
}

// Both sides' output for the same text; a benchmark whose sides differ is not run.
bool SameOutput(
    benchmark::State& state, char* (*convert)(const char*), const char* from, const std::string& text)
{
    iconv_t cd = iconv_open("SHIFT_JIS", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv cannot convert this");
        return false;
    }
    std::string theirs(text.size() * 2 + 2, '\0');
    // The buffer is filled at full size first and then cut to the bytes written, so that the
    // comparison below sees no padding.
    theirs.resize(Iconv(cd, text, theirs));
    iconv_close(cd);
    std::unique_ptr<char, decltype(&std::free)> ours(convert(text.c_str()), &std::free);
    // Our side is compared as a C string, up to its first zero byte; a null result counts as a
    // difference.
    if (ours && theirs == ours.get()) return true;
    state.SkipWithError("the two sides convert the text differently");
    return false;
}

// Makes the ISO-2022-JP input out of the EUC-JP prose. The JP-3 variant is needed because the
// prose has half-width katakana, which plain ISO-2022-JP cannot hold. Three bytes of room per
// input byte leave space for the escape sequences between character sets.
std::string Iso2022Jp(const std::string& euc)
{
    iconv_t cd = iconv_open("ISO-2022-JP-3", "EUC-JP");
    std::string out(euc.size() * 3, '\0');
    char* inPtr = const_cast<char*>(euc.data());
    char* outPtr = out.data();
    std::size_t inLeft = euc.size(), outLeft = out.size();
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // The call without input writes the escape sequence that returns to ASCII, if the text ended
    // in another set. It must come before the length is taken.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The loop covers the converter's own allocation and the free of its result, while RunIconv writes
// into one buffer made beforehand.
void RunOurs(
    benchmark::State& state, char* (*convert)(const char*), const char* from, const std::string& text)
{
    if (!SameOutput(state, convert, from, text)) return;
    for (auto _ : state) {
        char* out = convert(text.c_str());
        benchmark::DoNotOptimize(static_cast<const char*>(out)); // the const form: gcc mishandles "+m,r" here
        std::free(out);
    }
    // Counts input bytes, as RunIconv does, so the two rates can be compared directly.
    state.SetBytesProcessed(state.iterations() * text.size());
}

// `convert` serves only the check here; the loop times iconv alone, on a descriptor opened after
// the check has closed its own.
void RunIconv(
    benchmark::State& state, char* (*convert)(const char*), const char* from, const std::string& text)
{
    if (!SameOutput(state, convert, from, text)) return;
    iconv_t cd = iconv_open("SHIFT_JIS", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv cannot convert this");
        return;
    }
    std::string out(text.size() * 2 + 2, '\0');
    for (auto _ : state) {
        Iconv(cd, text, out);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_EucJpToSjis(benchmark::State& state)
{
    RunOurs(state, ConvertEucJpToSjis, "EUC-JP", MakeEucJpText(state.range(0)));
}
BENCHMARK(BM_EucJpToSjis)->Arg(kTextBytes);

void BM_IconvEucJpToSjis(benchmark::State& state)
{
    RunIconv(state, ConvertEucJpToSjis, "EUC-JP", MakeEucJpText(state.range(0)));
}
BENCHMARK(BM_IconvEucJpToSjis)->Arg(kTextBytes);

void BM_Iso2022JpToSjis(benchmark::State& state)
{
    // The input is built while the arguments are evaluated, before the timed loop. Its escape
    // sequences make its size differ from the argument, so the rate uses the real text size.
    RunOurs(state, ConvertIso2022JpToSjis, "ISO-2022-JP-3", Iso2022Jp(MakeEucJpText(state.range(0))));
}
BENCHMARK(BM_Iso2022JpToSjis)->Arg(kTextBytes);

void BM_IconvIso2022JpToSjis(benchmark::State& state)
{
    RunIconv(state, ConvertIso2022JpToSjis, "ISO-2022-JP-3", Iso2022Jp(MakeEucJpText(state.range(0))));
}
BENCHMARK(BM_IconvIso2022JpToSjis)->Arg(kTextBytes);

// A UTF-8 page of ASCII prose, and the same page with a no-break space (which code page 932
// lacks) in place of every 8th character.
std::string Utf8Page(std::size_t bytes, bool dense)
{
    const std::string prose = "The quick brown fox jumps over the lazy dog near the river bank. ";
    std::string page;
    for (std::size_t i = 0; page.size() < bytes; ++i) {
        const char c = prose[i % prose.size()];
        // Position 7 is the first one replaced, so "The quic" becomes "The qui" and a no-break
        // space. Eight characters then take nine bytes, and a dense page reaches the same size
        // with fewer characters.
        if (dense && i % 8 == 7)
            page += "\xC2\xA0";
        else
            page += c;
    }
    return page;
}

std::string OurUtf8ToSjis(const std::string& page)
{
    // Both sides decode UTF-8 with the same MbToWide, so only the step from UTF-16 to Shift-JIS
    // sets them apart.
    return Utf16ToShiftJis(MbToWide(page, CP_UTF8));
}

std::string PlatformUtf8ToSjis(const std::string& page)
{
    return WideToMb(MbToWide(page, CP_UTF8), 932);
}

// Both converters are compared whichever one is to be timed. The first argument is the page size
// in bytes, the second chooses the dense page.
void RunUtf8Page(benchmark::State& state, std::string (*convert)(const std::string&))
{
    const std::string page = Utf8Page(state.range(0), state.range(1) != 0);
    if (OurUtf8ToSjis(page) != PlatformUtf8ToSjis(page)) {
        state.SkipWithError("the two sides convert the page differently");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(convert(page));
    state.SetBytesProcessed(state.iterations() * page.size());
}

const std::size_t kUtf8PageBytes = tiv::bench::Smoke() ? 16 << 10 : 400 << 10;

void BM_Utf8PageToSjis(benchmark::State& state)
{
    RunUtf8Page(state, OurUtf8ToSjis);
}
// The product gives two runs, plain and dense, at one size. The cast is needed because a braced
// list of 64-bit signed values does not accept an unsigned variable.
BENCHMARK(BM_Utf8PageToSjis)
    ->ArgsProduct({ { static_cast<std::int64_t>(kUtf8PageBytes) }, { 0, 1 } })
    ->ArgNames({ "bytes", "dense" });

// The platform's code page conversion (iconv), which pages went through before.
void BM_PlatformUtf8PageToSjis(benchmark::State& state)
{
    RunUtf8Page(state, PlatformUtf8ToSjis);
}
BENCHMARK(BM_PlatformUtf8PageToSjis)
    ->ArgsProduct({ { static_cast<std::int64_t>(kUtf8PageBytes) }, { 0, 1 } })
    ->ArgNames({ "bytes", "dense" })
    ->Unit(benchmark::kMillisecond);

} // namespace
