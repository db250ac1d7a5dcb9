/*
 * Checks a name column once in Open and then serves names from it without further range tests. It
 * holds pointers into the caller's bytes, which must stay in place while it is used. Bytes 1 to 31
 * of a name can stand for dictionary words: EncodeKeyword puts a keyword into that form, and
 * Decode expands stored text again.
 */
#include "PoiNameFile.h"

#include <cstring>

namespace poifinder {
namespace {

// Reads byte by byte because a table need not start at a multiple of 4.
std::uint32_t WordAt(const std::uint8_t* p)
{
    return std::uint32_t { p[0] } | std::uint32_t { p[1] } << 8 | std::uint32_t { p[2] } << 16
        | std::uint32_t { p[3] } << 24;
}

// Every offset of a table lies below the area's size.
bool OffsetsInside(const std::uint8_t* table, std::int32_t count, std::uint32_t areaSize)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (WordAt(table + 4 * static_cast<std::size_t>(i)) >= areaSize) return false;
    return true;
}

} // namespace

std::size_t FindWholeChars(std::string_view text, std::string_view word)
{
    std::size_t boundary = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        // In the bytes 83 5C 5C a search for 5C first hits at 1, but boundary steps over the pair
        // to 2; the next hit, at 2, is a character start and is returned.
        while (boundary < at) {
            bool pair
                = IsCp932LeadByte(static_cast<unsigned char>(text[boundary])) && boundary + 1 < text.size();
            boundary += pair ? 2 : 1;
        }
        if (boundary == at) return at;
    }
    return std::string_view::npos;
}

bool CPoiNameFile::Open(const std::uint8_t* data, std::uint32_t size)
{
    Close();
    if (!data || size < 16) return false;
    std::int32_t header[4];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::int32_t>(WordAt(data + 4 * i));
        if (header[i] < 0) return false;
    }
    auto [rows, texts, words, dictionarySize] = header;
    (void)texts; // the text area runs to the end of the file
    if (words > kMaxWords) return false;
    // The sums are 64-bit because a large row count times 4 would wrap in 32. With 2 words, 5
    // dictionary bytes and 3 rows, the dictionary is at 24, the row table at 29 and the text at
    // 41.
    std::uint64_t dictionaryAt = 16 + 4 * std::uint64_t(words);
    std::uint64_t rowsAt = dictionaryAt + std::uint64_t(dictionarySize);
    std::uint64_t textAt = rowsAt + 4 * std::uint64_t(rows);
    if (textAt > size || size - textAt > kMaxTextArea) return false;
    auto textSize = static_cast<std::uint32_t>(size - textAt);
    const char* dictionary = reinterpret_cast<const char*>(data + dictionaryAt);
    const char* text = reinterpret_cast<const char*>(data + textAt);
    // The closing NUL makes strlen in Word stop inside the dictionary, whichever valid offset it
    // starts from.
    if (words > 0 && (dictionarySize == 0 || dictionary[dictionarySize - 1] != '\0')) return false;
    if (rows > 0 && (textSize == 0 || text[textSize - 1] != '\0')) return false;
    if (!OffsetsInside(data + 16, words, static_cast<std::uint32_t>(dictionarySize))
        || !OffsetsInside(data + rowsAt, rows, textSize))
        return false;
    m_wordOffsets = data + 16;
    m_dictionary = dictionary;
    m_dictionarySize = static_cast<std::uint32_t>(dictionarySize);
    m_rowOffsets = data + rowsAt;
    m_text = text;
    m_textSize = textSize;
    m_rows = rows;
    m_words = words;
    return true;
}

std::uint32_t CPoiNameFile::RowOffset(std::int32_t row) const
{
    return WordAt(m_rowOffsets + 4 * static_cast<std::size_t>(row));
}

std::string_view CPoiNameFile::TextAt(std::uint32_t offset) const
{
    const char* start = m_text + offset;
    // The area ends in a NUL (checked at Open), so every text has one.
    return { start, std::strlen(start) };
}

std::string_view CPoiNameFile::Word(std::int32_t index) const
{
    const char* start = m_dictionary + WordAt(m_wordOffsets + 4 * static_cast<std::size_t>(index));
    return { start, std::strlen(start) };
}

std::string CPoiNameFile::EncodeKeyword(std::string_view keyword) const
{
    std::string encoded(keyword);
    for (std::int32_t w = 0; w < m_words; ++w) {
        std::string_view word = Word(w);
        if (word.empty()) continue; // would match everywhere and spoil the keyword
        // Only the first occurrence is replaced, by byte w + 1 since 0 ends a text: with BC at
        // index 4, ABCD becomes A, 5, D.
        size_t at = encoded.find(word);
        if (at != std::string::npos) encoded.replace(at, word.size(), 1, static_cast<char>(w + 1));
    }
    return encoded;
}

std::string CPoiNameFile::Decode(std::string_view text, std::size_t maxBytes) const
{
    std::string out;
    for (char c : text) {
        if (out.size() >= maxBytes) break;
        auto byte = static_cast<unsigned char>(c);
        // A byte past the word count is plain text: with 3 words, byte 9 is copied as it is.
        if (byte >= 1 && byte <= 31 && byte - 1 < m_words)
            out += Word(byte - 1);
        else
            out += c;
    }
    // The last word added can overshoot: with maxBytes 10, 8 bytes plus a word of 5 give 13, cut
    // back to 10.
    if (out.size() > maxBytes) out.resize(maxBytes);
    return out;
}

} // namespace poifinder
