// Name tables of the shogi pieces and numbers, indexed by piece kind (the code's low four
// bits) or by number. Every function returns a static UTF-16 text, empty for an index outside
// its table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace boardnet {

const char16_t* PieceKanjiName(int code); // "歩", "成銀", ...
const char16_t* PieceSingleKanjiName(int code); // "歩", "全", ...
const char16_t* PieceReading(int code); // half-width katakana, "ﾌ", "ﾅﾘｷﾞﾝ", ...
const char16_t* PieceCsaSpacedName(int code); // "F U", ...
// Two-letter CSA name, "FU" .. "UM"; empty for kinds 0 and 10.
const char* PieceCsaName(int code);
// Two characters for one square: " " (black or empty) or "-" (white), then the piece's letter.
std::u16string PieceCellText(int code);

const char16_t* FileDigitName(int n); // "１" .. "９" for 1..9, empty for 0
const char16_t* RankKanjiName(int n); // "一" .. "九" for 1..9, empty for 0
const char16_t* NumberReading(int n); // "ｾﾞﾛ" .. "ｼﾞｭｳｷｭｳ" for 0..19

// Piece kind named at the start of text (0 when none); *used receives 1 or 2, the characters
// taken ("成銀", "成桂" and "成香" take two).
int PieceFromKanji(std::u16string_view text, std::size_t* used = nullptr);

// Kind whose CSA name is exactly name (kinds 1..15, the first match), or 0.
int PieceFromCsaName(std::string_view name);

} // namespace boardnet
