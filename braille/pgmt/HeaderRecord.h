// The fixed-size header records of the book files (NAB, BES, BET, BMT): bytes at offsets,
// with numbers written as ASCII decimal digits.
#pragma once

#include "afxstr.h"

#include <string>
#include <string_view>

namespace pgmt {

// -1 when the field holds a character other than a digit or a blank; otherwise the value of
// the digits after its last blank (0 when it ends in a blank or is all blanks).
int ParseHeaderNumber(std::string_view field);
// The decimal digits of a value of 0 or more (below 0 counts as 0), with "0" put in front up
// to the minimum number of digits; a longer number is not cut.
std::string FormatHeaderNumber(int value, int minimumDigits);

class HeaderRecord {
public:
    // size blanks.
    explicit HeaderRecord(std::size_t size);

    int Size() const { return static_cast<int>(m_bytes.size()); }
    // Takes the low bytes of the text's first characters, up to the size; the size.
    int SetText(const CString& text);
    // The bytes as characters.
    CString Text() const;
    std::string_view Field(int offset, int length) const;
    void Put(int offset, std::string_view bytes);
    void Blank(int offset, int length);
    char At(int offset) const { return m_bytes[offset]; }
    // ParseHeaderNumber of the field.
    int Number(int offset, int length) const;
    // The number with the field's digits as minimum, cut to the field's length (its leading
    // digits stay); returns the number read back.
    int PutNumber(int offset, int length, int value);

private:
    std::string m_bytes;
};

} // namespace pgmt
