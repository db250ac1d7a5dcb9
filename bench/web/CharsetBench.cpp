// EUC-JP and ISO-2022-JP to Shift-JIS: the converters beside glibc iconv on the same text.
#include "BenchText.h"
#include "JapaneseCharsets.h"
#include "tivbench.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdlib>
#include <string>

namespace {

const std::size_t kTextBytes = tiv::bench::Smoke() ? 16 << 10 : 1 << 20;

void Iconv(iconv_t cd, const std::string& in, std::string& out)
{
    char* inPtr = const_cast<char*>(in.data());
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
}

std::string Iso2022Jp(const std::string& euc)
{
    iconv_t cd = iconv_open("ISO-2022-JP-3", "EUC-JP");
    std::string out(euc.size() * 3, '\0');
    char* inPtr = const_cast<char*>(euc.data());
    char* outPtr = out.data();
    std::size_t inLeft = euc.size(), outLeft = out.size();
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

void RunOurs(benchmark::State& state, char* (*convert)(const char*), const std::string& text)
{
    for (auto _ : state) {
        char* out = convert(text.c_str());
        benchmark::DoNotOptimize(static_cast<const char*>(out)); // the const form: gcc mishandles "+m,r" here
        std::free(out);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void RunIconv(benchmark::State& state, const char* from, const std::string& text)
{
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
    RunOurs(state, ConvertEucJpToSjis, MakeEucJpText(state.range(0)));
}
BENCHMARK(BM_EucJpToSjis)->Arg(kTextBytes);

void BM_IconvEucJpToSjis(benchmark::State& state)
{
    RunIconv(state, "EUC-JP", MakeEucJpText(state.range(0)));
}
BENCHMARK(BM_IconvEucJpToSjis)->Arg(kTextBytes);

void BM_Iso2022JpToSjis(benchmark::State& state)
{
    RunOurs(state, ConvertIso2022JpToSjis, Iso2022Jp(MakeEucJpText(state.range(0))));
}
BENCHMARK(BM_Iso2022JpToSjis)->Arg(kTextBytes);

void BM_IconvIso2022JpToSjis(benchmark::State& state)
{
    RunIconv(state, "ISO-2022-JP-3", Iso2022Jp(MakeEucJpText(state.range(0))));
}
BENCHMARK(BM_IconvIso2022JpToSjis)->Arg(kTextBytes);

} // namespace
