// Base64 of RFC 4648 with the standard alphabet: the partial key of the first radio service
// and encoded setting values.
#pragma once

#include <cstddef>
#include <cstdint>

class CBase64 {
public:
    virtual ~CBase64() = default;

    // Writes the Base64 of count bytes to output, which has room for 4 * ceil(count / 3)
    // characters, padded with "="; outputLength is the number written. No line breaks and no
    // terminating NUL.
    void Encode(const std::uint8_t* bytes, int count, char* output, int& outputLength) const;
    // Decodes up to length characters of text, to the first "=", into output, writing at most
    // capacity bytes; characters outside the alphabet (line breaks, blanks) are skipped and bits
    // left at the end dropped. Returns the bytes written.
    int Decode(const char* text, int length, std::uint8_t* output, int capacity) const;

    static constexpr int EncodedLength(int count) { return (count + 2) / 3 * 4; }
    // Enough room for the bytes of length characters.
    static constexpr int DecodedCapacity(int length) { return length / 4 * 3 + 3; }
};
