// The output of the back-translators: a caller's buffer that takes at most a fixed number of
// bytes. A translation that would be longer is cut: the first piece that does not fit ends
// the output, so a cut text is always a prefix of the whole one and never ends inside a
// two-byte character. The sink never writes a terminator.
#pragma once

#include <cstddef>
#include <string_view>

namespace daisy {

class TextSink {
public:
    TextSink(char* data, std::size_t limit)
        : m_data(data)
        , m_limit(limit)
    {
    }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    // One single-byte character.
    void Put(char c)
    {
        if (m_size < m_limit)
            m_data[m_size++] = c;
        else
            m_limit = m_size;
    }
    // Print text, byte by byte, as much of it as fits.
    void PutText(std::string_view text)
    {
        for (char c : text)
            Put(c);
    }
    // A piece kept whole or not at all: a two-byte character, a kana with its mark.
    void PutUnit(std::string_view piece)
    {
        if (piece.size() <= m_limit - m_size) {
            for (char c : piece)
                m_data[m_size++] = c;
        } else {
            m_limit = m_size;
        }
    }

    std::size_t Size() const { return m_size; }
    std::string_view View() const { return { m_data, m_size }; }

private:
    char* m_data;
    std::size_t m_limit;
    std::size_t m_size = 0;
};

} // namespace daisy
