// Japanese character sets of the web programs: EUC-JP, ISO-2022-JP and UTF-8 at the borders,
// Shift-JIS (code page 932) inside. UTF-8 and Shift-JIS to and from UTF-16 go through the
// platform's code-page calls (codepage.h); this library does what those do not, on the one
// JIS X 0208 mapping of JisTables.h. Everything here is a pure function over constant
// tables: any thread may call it.
//
// Byte texts are `const char*`. A decoder that takes no end reads a zero-terminated text and
// never looks past its terminating zero; one that takes `end` never reads at or past `end`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---- EUC-JP -----------------------------------------------------------------------------

// Decodes the EUC-JP character at `text`: ASCII as itself, 0x8E and a byte 0xA1-0xDF as
// half-width katakana (U+FF61-U+FF9F), two bytes of 0xA1-0xFE through the JIS X 0208 table.
// Returns its UTF-16 value and sets *next (when `next` is not null) to the byte after it.
// When the bytes form no character (a JIS X 0212 character, a broken or cut pair, an empty
// cell, a zero byte) returns 0 and sets *next to `text`: see EucJpSkipLength.
char16_t EucJpCharToUnicode(const char* text, const char* end, const char** next);
// The same on a zero-terminated text.
char16_t EucJpCharToUnicode(const char* text, const char** next = nullptr);

// Bytes a walker passes over where EucJpCharToUnicode gives 0: a JIS X 0212 character
// (0x8F and its two bytes 0xA1-0xFE) whole, so that its bytes are never read as another
// character; one byte otherwise; 0 at `end`.
int EucJpSkipLength(const char* text, const char* end);

// Decodes a whole EUC-JP text one character at a time; bytes that form no character are
// dropped as EucJpSkipLength says.
std::u16string EucJpToUnicode(std::string_view text);

// ---- To Shift-JIS -------------------------------------------------------------------------

// True for the first byte of a Shift-JIS double-byte character.
inline bool IsSjisLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Converts a zero-terminated ISO-2022-JP text to Shift-JIS. ESC "$@" and ESC "$B" switch to
// JIS X 0208 pairs, ESC "(I" to JIS X 0201 katakana (each byte b written as b + 0x80),
// ESC "(B" and ESC "(J" back to single bytes; any other ESC is dropped alone. A pair cut by
// the end of the text ends the conversion; a pair whose second byte is ESC loses its first.
// Returns a new zero-terminated text of room 2 * length + 2, which the caller frees with
// std::free; null for a null text or when memory runs out.
char* ConvertIso2022JpToSjis(const char* text);

// Converts a zero-terminated EUC-JP text to Shift-JIS: bytes below 0xA1 are copied, pairs of
// 0xA1-0xFE become their Shift-JIS pair, 0x8E and a katakana byte b become the single byte
// b, and a JIS X 0212 character (0x8F and two bytes) is passed over whole. A lead byte not
// followed by a second byte of 0xA1 or more is dropped; a pair cut by the end of the text
// ends the conversion. Allocation and freeing as for ConvertIso2022JpToSjis.
char* ConvertEucJpToSjis(const char* text);

// Converts UTF-16 to Shift-JIS (code page 932) with the bytes of the platform's
// WideToMb(text, 932): a character without Shift-JIS bytes becomes one "?", a surrogate pair
// one "?" too. One table look-up a character, whatever the text holds.
std::string Utf16ToShiftJis(std::u16string_view text);

// Replace a Shift-JIS double-byte character in place by its JIS X 0208 row and cell bytes
// (0x21-0x7E) or by its EUC-JP bytes (row and cell + 0x80). Plain byte arithmetic modulo
// 256: bytes that are no Shift-JIS character give meaningless bytes.
void SjisPairToJis(unsigned char& lead, unsigned char& trail);
void SjisPairToEucJp(unsigned char& lead, unsigned char& trail);

// ---- UTF-8 --------------------------------------------------------------------------------

// Decodes one UTF-8 sequence of one to three bytes (overlong forms are not refused) and
// sets *next after it. Returns 0 with *next = `text` for a zero byte, a stray continuation
// byte, a four-byte form or a sequence cut short.
char16_t Utf8DecodeChar(const char* text, const char* end, const char** next);
// The same on a zero-terminated text.
char16_t Utf8DecodeChar(const char* text, const char** next = nullptr);

// Converts UTF-8 to EUC-JP. `length` is the byte count of `utf8`; a negative length takes
// the text up to and including its terminating zero (the zero is converted too). ASCII
// stays, U+FF61-U+FF9F become 0x8E and a byte, characters of JIS X 0208 become two bytes;
// a character without an EUC-JP form and a byte that starts no sequence each give one zero
// byte. With `capacity` 0 (or `out` null) nothing is written and the bytes needed are
// returned. Otherwise characters are written whole while they fit in `capacity` bytes: the
// conversion stops at the first that does not, or once the buffer is full, and the number
// of bytes written is returned.
int Utf8ToEucJp(const char* utf8, int length, char* out, int capacity);

// The JIS X 0208 code (row << 8 | cell) of a UTF-16 value, searched among the entries
// [lo, hi) of UnicodeToJisTable; 0 when it is not there.
std::uint16_t UnicodeToJis(char16_t code, int lo, int hi);
