// libFuzzer entry for search words: arbitrary bytes as a word, normalised and folded in
// Japanese and English mode, forward and backward, with and without symbols.
#include "LexEngineState.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static lex::LexSilentConsole silent;
    lex::Engine& engine = lex::TheEngine();
    engine.SetConsole(&silent);
    const std::string word(reinterpret_cast<const char*>(data), size);
    for (std::uint32_t flags : { 0u, 0x4u, 0x40000u, 0x100104u, 0x800000u })
        for (int kind : { 0x90, 0x91, 0x70, 0x71, 0x80 }) {
            engine.flags = flags;
            engine.keyKind = kind;
            if (auto key = engine.cdnormalize(word.c_str())) {
                const std::string folded = engine.cdkana_fold(*key);
                (void)lex::Engine::cdis_kana(*key);
                (void)lex::Engine::cdis_alnum(folded);
            }
        }
    engine.SetConsole(nullptr);
    engine.Reset();
    return 0;
}
