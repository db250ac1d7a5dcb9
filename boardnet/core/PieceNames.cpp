/*
 * Holds the written names of the shogi pieces and numbers and translates between names and piece
 * codes. The lookups by code share one table through Names, which drops the colour bit, so both
 * sides' pieces get the same name. Number lookups check their range instead and give an empty text
 * outside it. In the other direction, kanji are matched by a switch and CSA names by searching the
 * table.
 */
#include "PieceNames.h"

namespace boardnet {

namespace {

struct PieceNames {
    const char16_t* kanji;
    const char16_t* singleKanji;
    const char16_t* reading;
    const char* csa;
    const char16_t* csaSpaced;
    char16_t cellLetter;
};

// The row position is the piece kind, so rows must not be reordered. A promoted kind lies 8 above
// its plain one: silver is 3 and promoted silver 11. Row 10 would be a promoted gold, which shogi
// does not have.
constexpr PieceNames kPieces[16] = {
    { u"", u"", u"", "", u"", u'ー' },
    { u"歩", u"歩", u"ﾌ", "FU", u"F U", u'フ' },
    { u"金", u"金", u"ｷﾝ", "KI", u"K I", u'キ' },
    { u"銀", u"銀", u"ｷﾞﾝ", "GI", u"G I", u'シ' },
    { u"桂", u"桂", u"ｹｲﾏ", "KE", u"K E", u'ケ' },
    { u"香", u"香", u"ｷｮｳｼｬ", "KY", u"K Y", u'コ' },
    { u"飛", u"飛", u"ﾋｼｬ", "HI", u"H I", u'ヒ' },
    { u"角", u"角", u"ｶｸ", "KA", u"K A", u'カ' },
    { u"玉", u"玉", u"ｷﾞｮｸ", "OU", u"O U", u'メ' },
    { u"と", u"と", u"ﾄｷﾝ", "TO", u"T O", u'ト' },
    { u"", u"", u"", "", u"", u' ' },
    { u"成銀", u"全", u"ﾅﾘｷﾞﾝ", "NG", u"N G", u'ミ' },
    { u"成桂", u"圭", u"ﾅﾘｹｲ", "NK", u"N K", u'セ' },
    { u"成香", u"杏", u"ﾅﾘｷｮｳ", "NY", u"N Y", u'ソ' },
    { u"龍", u"龍", u"ﾘｭｳ", "RY", u"R Y", u'ル' },
    { u"馬", u"馬", u"ｳﾏ", "UM", u"U M", u'マ' },
};

constexpr const char16_t* kFileDigits[10]
    = { u"", u"１", u"２", u"３", u"４", u"５", u"６", u"７", u"８", u"９" };
constexpr const char16_t* kRankKanji[10]
    = { u"", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九" };
constexpr const char16_t* kNumberReadings[20]
    = { u"ｾﾞﾛ", u"ｲﾁ", u"ﾆ", u"ｻﾝ", u"ﾖﾝ", u"ｺﾞ", u"ﾛｸ", u"ﾅﾅ", u"ﾊﾁ", u"ｷｭｳ", u"ｼﾞｭｳ", u"ｼﾞｭｳｲﾁ", u"ｼﾞｭｳﾆ",
          u"ｼﾞｭｳｻﾝ", u"ｼﾞｭｳﾖﾝ", u"ｼﾞｭｳｺﾞ", u"ｼﾞｭｳﾛｸ", u"ｼﾞｭｳﾅﾅ", u"ｼﾞｭｳﾊﾁ", u"ｼﾞｭｳｷｭｳ" };

const PieceNames& Names(int code)
{
    // The mask keeps the index within the 16 rows for any int. Code 19, a white silver, becomes 3.
    return kPieces[code & 15];
}

} // namespace

const char16_t* PieceKanjiName(int code)
{
    return Names(code).kanji;
}
const char16_t* PieceSingleKanjiName(int code)
{
    return Names(code).singleKanji;
}
const char16_t* PieceReading(int code)
{
    return Names(code).reading;
}
const char16_t* PieceCsaSpacedName(int code)
{
    return Names(code).csaSpaced;
}
const char* PieceCsaName(int code)
{
    return Names(code).csa;
}

std::u16string PieceCellText(int code)
{
    std::u16string cell;
    // Bit 16 marks white: code 17 gives "-フ" and code 1 gives " フ".
    cell.push_back((code & 16) ? u'-' : u' ');
    cell.push_back(Names(code).cellLetter);
    return cell;
}

const char16_t* FileDigitName(int n)
{
    return (n >= 0 && n <= 9) ? kFileDigits[n] : u"";
}
const char16_t* RankKanjiName(int n)
{
    return (n >= 0 && n <= 9) ? kRankKanji[n] : u"";
}
const char16_t* NumberReading(int n)
{
    return (n >= 0 && n <= 19) ? kNumberReadings[n] : u"";
}

// The kinds returned are row numbers of kPieces and carry no colour; callers add it.
int PieceFromKanji(std::u16string_view text, std::size_t* used)
{
    // Set before any test, so it is 1 even when no piece is found; callers must look at the result
    // before skipping characters.
    if (used) *used = 1;
    if (text.empty()) return 0;
    // The two-character names are tried first. When 成 is followed by anything else, the switch
    // below finds no piece for it and gives 0.
    if (text.size() >= 2 && text[0] == u'成') {
        const char16_t second = text[1];
        const int kind = second == u'銀' ? 11 : second == u'桂' ? 12 : second == u'香' ? 13 : 0;
        if (kind) {
            if (used) *used = 2;
            return kind;
        }
    }
    switch (text[0]) {
    case u'歩':
        return 1;
    case u'金':
        return 2;
    case u'銀':
        return 3;
    case u'桂':
        return 4;
    case u'香':
        return 5;
    case u'飛':
        return 6;
    case u'角':
        return 7;
    // Both king characters mean the same kind, as do the two forms of the dragon below.
    case u'玉':
    case u'王':
        return 8;
    case u'と':
        return 9;
    case u'全':
        return 11;
    case u'圭':
        return 12;
    case u'杏':
        return 13;
    case u'龍':
    case u'竜':
        return 14;
    case u'馬':
        return 15;
    default:
        return 0;
    }
}

int PieceFromCsaName(std::string_view name)
{
    for (int kind = 1; kind <= 15; ++kind)
        if (kPieces[kind].csa[0] != '\0' && name == kPieces[kind].csa) return kind;
    return 0;
}

} // namespace boardnet
