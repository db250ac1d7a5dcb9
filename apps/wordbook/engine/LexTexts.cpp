/*
 * Turns the LEX_TEXTS literals and other UTF-8 literals into Shift-JIS and keeps the results for
 * the whole run, so callers may hold the pointers. Sj converts its whole table on the first call;
 * SjOf converts one text at a time under a mutex.
 */
#include "LexTexts.h"

#include "codepage.h"

#include <array>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lex {
namespace {

std::string ToSjis(const char* utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), 932);
}

} // namespace

const char* Sj(Tx id)
{
    static const std::array<std::string, static_cast<std::size_t>(Tx::Count)> texts = [] {
        std::array<std::string, static_cast<std::size_t>(Tx::Count)> out;
        std::size_t i = 0;
#define LEX_TEXT_CONVERT(id, text) out[i++] = ToSjis(text);
        LEX_TEXTS(LEX_TEXT_CONVERT)
#undef LEX_TEXT_CONVERT
        return out;
    }();
    return texts[static_cast<std::size_t>(id)].c_str();
}

const char* SjOf(const char* utf8)
{
    static std::mutex mutex;
    // The key is the address, not the characters, so a buffer reused for another text would get
    // the old conversion back. Map nodes stay put when the table grows, which keeps earlier
    // results valid.
    static std::unordered_map<const char*, std::string> texts;
    std::lock_guard lock(mutex);
    auto [it, added] = texts.try_emplace(utf8);
    if (added) it->second = ToSjis(utf8);
    return it->second.c_str();
}

} // namespace lex
