// UTF-8 helpers for texts that cross into fixed record fields and protocol lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace boardnet {

// Length of the well-formed UTF-8 sequence at the start of text (1..4), or 0 when the bytes
// there do not form one (a stray continuation byte, an overlong form, a surrogate, a cut
// sequence).
std::size_t Utf8SequenceLength(std::string_view text);

// Longest prefix of text of at most maxBytes bytes that does not end inside a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// Copies text into a field of fieldSize bytes, cut at a character boundary so that the
// terminating zero always fits; gives the bytes copied before the zero. A field of size 0 is
// left untouched.
std::size_t CopyUtf8Field(char* field, std::size_t fieldSize, std::string_view text);

// Appends text as a JSON string (RFC 8259): quotation mark, reverse solidus and control
// characters escaped; bytes that are not well-formed UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace boardnet
