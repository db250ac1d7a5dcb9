// The name column of a slot: row texts coded with a dictionary of at most 31 words.
//
// Layout (32-bit little-endian integers): h0 rows, h1 distinct texts, h2 dictionary words,
// h3 bytes of dictionary text; h2 word offsets; the dictionary text (NUL-terminated
// words); h0 row offsets into the text area; the text area (NUL-terminated texts) up to
// the end of the file. A byte 1 to 31 in a text stands for word (byte - 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace poifinder {

constexpr bool IsCp932LeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The first position of word in a coded text where a character starts, or npos. The text
// is walked by character: a CP932 lead byte takes the byte after it; code bytes 1 to 31
// and single-byte characters stand alone.
std::size_t FindWholeChars(std::string_view text, std::string_view word);

class CPoiNameFile {
public:
    static constexpr std::uint32_t kMaxTextArea = 8u << 20; // the keyword search's bucket map covers this
    static constexpr std::int32_t kMaxWords = 31;

    // Checks the layout of a loaded file: the header counts not negative, every part inside
    // the file, the word and row offsets inside their areas, both areas ending in a NUL, the
    // text area at most kMaxTextArea bytes. False (and nothing held) when one fails.
    bool Open(const std::uint8_t* data, std::uint32_t size);
    void Close() { *this = CPoiNameFile(); }

    std::int32_t RowCount() const { return m_rows; }
    // The offset of a row's text in the text area; row < RowCount().
    std::uint32_t RowOffset(std::int32_t row) const;
    std::string_view TextArea() const { return { m_text, m_textSize }; }
    // The stored (coded) text at an offset inside the text area, without its NUL.
    std::string_view TextAt(std::uint32_t offset) const;

    // The keyword rewritten with this file's dictionary: the first occurrence of each word,
    // in dictionary order, becomes the word's code byte. Empty words are skipped.
    std::string EncodeKeyword(std::string_view keyword) const;
    // A stored text with its code bytes replaced by their words, cut to maxBytes.
    std::string Decode(std::string_view text, std::size_t maxBytes) const;

private:
    std::string_view Word(std::int32_t index) const;

    const std::uint8_t* m_wordOffsets = nullptr;
    const char* m_dictionary = nullptr;
    const std::uint8_t* m_rowOffsets = nullptr;
    const char* m_text = nullptr;
    std::uint32_t m_dictionarySize = 0;
    std::uint32_t m_textSize = 0;
    std::int32_t m_rows = 0;
    std::int32_t m_words = 0;
};

} // namespace poifinder
