/*
 * Rewrites address text in CP932 by walking it character by character, so the second byte of a
 * two-byte character is not taken for a character of its own. Character replacement is a chain of
 * passes, each building a new string from the result of the one before. The number, separator and
 * の tests are independent of that chain and work on whatever text they are given. The word lists
 * and lookups come from the shared tables, which are only read here.
 */
#include "Normaliser.h"

#include "NormaliserTables.h"
#include "Sjis.h"

#include <algorithm>

namespace geodex {

namespace {

constexpr std::string_view kGa = "\x83\x4B"; // ガ
constexpr std::string_view kKe = "\x83\x50"; // ケ
constexpr std::string_view kNo = "\x82\xCC"; // の
constexpr std::string_view kKatakanaNo = "\x83\x6D"; // ノ

// Lead byte high, second byte low: the bytes 83 4B give 0x834B. A one-byte character gives 0,
// which callers take as no two-byte character.
std::uint16_t CodeAt(std::string_view text, std::size_t i)
{
    if (CharLength(text, i) != 2) return 0;
    return static_cast<std::uint16_t>(
        static_cast<unsigned char>(text[i]) << 8 | static_cast<unsigned char>(text[i + 1]));
}

void AppendCode(std::string& out, std::uint16_t code)
{
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// "０" .. "９"
bool IsWideDigit(std::string_view text, std::size_t i)
{
    std::uint16_t code = CodeAt(text, i);
    return code >= 0x824F && code <= 0x8258;
}

// Bytes of the number separator at i, 0 when there is none.
std::size_t NumberSeparatorAt(std::string_view text, std::size_t i)
{
    // The first match in list order wins, not the longest. i may equal text.size(), where substr
    // gives an empty view, but must not pass it, since substr then throws.
    for (const auto& separator : Tables().numberSeparators)
        if (text.substr(i, separator.size()) == separator) return separator.size();
    return 0;
}

std::string ApplyOneByteTable(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        const std::string& to = Tables().oneByte[static_cast<unsigned char>(text[i])];
        // The table is indexed by the first byte even for a two-byte character, so the length test
        // is what keeps a lead byte from being replaced.
        if (CharLength(text, i) == 1 && !to.empty())
            out += to;
        else
            out.append(text.substr(i, CharLength(text, i)));
    }
    return out;
}

std::string ApplyTwoByteTable(std::string_view text)
{
    const auto& table = Tables().twoByte;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        std::uint16_t code = CodeAt(text, i);
        // Pairing the code with 0, the smallest second value, makes the search land on the entry
        // of that code if there is one.
        auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(code, std::uint16_t { 0 }));
        if (code != 0 && it != table.end() && it->first == code)
            AppendCode(out, it->second);
        else
            out.append(text.substr(i, CharLength(text, i)));
    }
    return out;
}

bool IsKeFollower(std::string_view text, std::size_t i)
{
    const auto& codes = Tables().keFollowerCodes;
    // A ガ at the very end of the text has no follower, so i can equal text.size() here.
    std::uint16_t code = i < text.size() ? CodeAt(text, i) : 0;
    return code != 0 && std::binary_search(codes.begin(), codes.end(), code);
}

std::string ReadGaAsKe(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        std::size_t length = CharLength(text, i);
        // The follower is looked up in the input, not in out, so one replacement cannot influence
        // the next.
        if (text.substr(i, length) == kGa && IsKeFollower(text, i + length))
            out += kKe;
        else
            out.append(text.substr(i, length));
    }
    return out;
}

// The byte at i, 0 past the end (the terminator of a C string).
unsigned char ByteAt(std::string_view text, std::size_t i)
{
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

} // namespace

std::string WidenDigits(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        if (text[i] >= '0' && text[i] <= '9')
            AppendCode(out, static_cast<std::uint16_t>(0x824F + (text[i] - '0')));
        else
            out.append(text.substr(i, CharLength(text, i)));
    }
    return out;
}

std::string NormaliseChars(std::string_view text)
{
    // The innermost call runs first. Table 2 therefore also sees what Table 1 produced, and the ガ
    // test compares characters that both tables have already replaced.
    return ReadGaAsKe(ApplyTwoByteTable(ApplyOneByteTable(text)));
}

std::optional<std::string> RewriteNumberSeparators(std::string_view text)
{
    std::string out;
    bool rewritten = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = CharLength(text, i);
        if (IsWideDigit(text, i)) {
            std::size_t separator = NumberSeparatorAt(text, i + length);
            std::size_t next = i + length + separator;
            if (separator != 0 && next < text.size() && IsWideDigit(text, next)) {
                out.append(text.substr(i, length));
                out += '-';
                out.append(text.substr(next, CharLength(text, next)));
                // Continues after the second digit, which therefore cannot open another group:
                // with a listed separator S, １S２S３ becomes １-２S３.
                i = next + CharLength(text, next);
                rewritten = true;
                continue;
            }
        }
        out.append(text.substr(i, length));
        i += length;
    }
    if (!rewritten) return std::nullopt;
    return out;
}

std::size_t LeadingSeparatorLength(std::string_view text)
{
    // List order decides, so a short word placed before a longer one that begins with it wins. An
    // empty word would match any text and hide the words after it, hence the test.
    for (const auto& word : Tables().separators)
        if (!word.empty() && text.substr(0, word.size()) == word) return word.size();
    return 0;
}

bool StartsWithDroppableNo(std::string_view text)
{
    if (text.substr(0, 2) != kNo && text.substr(0, 2) != kKatakanaNo) return false;
    for (const auto& entry : Tables().noFollowers) {
        // Looks at no more than two bytes after the の. When the text ends there, ByteAt gives 0,
        // which an empty entry matches.
        if (ByteAt(text, 2) == ByteAt(entry, 0)
            && (ByteAt(text, 2) == 0 || ByteAt(text, 3) == ByteAt(entry, 1)))
            return true;
    }
    return false;
}

const std::vector<std::string>& PrefectureNames()
{
    return Tables().prefectures;
}

} // namespace geodex
