// The tables of the Japanese index form: for each prefix sign, its key characters and the
// index-form pairs they become.
#pragma once

#include <string_view>

namespace taclex {

struct PrefixTable {
    char16_t prefix;
    std::u16string_view keys;
    std::u16string_view pairs; // two characters per key character
    std::u16string_view middle; // written between the pair's two characters
};

inline constexpr PrefixTable kPrefixTables[] = {
    { u'@', u"*%$[:?]WORNQTKMPSUX&!ZY)EDJ", u"</<+<F<>\\/\\+\\F\\>R/QBR+RFR>L/L+LFL>V/V+VFV>(/(+(>H/H+H>",
        u"^" },
    { u'^', u"*%[:?]WORNTUX!", u"</<+<>\\/\\+\\F\\>R/QBR+R>V/V+V>", u"1^" },
    { u'.', u"NUX!+", u"Q+V/V+V>X+", u"2^" },
    { u'5', u"UV&!BFI*<$[ORQT", u"XAXBXFXICBCFCI%A%B%F%INANBNFNI", u"^" },
    { u'4', u"*<$[UNV&!", u"%A%B%F%ITCCACBCFCI", u"1^" },
};

// The display form's pairs: "@" with each key of the first table, then "5" with each key of the
// fourth; position for position the index pairs are their index forms.
inline constexpr std::u16string_view kDisplayPairs
    = u"@*@%@$@[@:@?@]@W@O@R@N@Q@T@K@M@P@S@U@X@&@!@Z@Y@)@E@D@J5U5V5&5!5B5F5I5*5<5$5[5O5R5Q5T";
inline constexpr std::u16string_view kIndexPairs
    = u"</<+<F<>\\/\\+\\F\\>R/QBR+RFR>L/L+LFL>V/V+VFV>(/(+(>H/H+H>XAXBXFXICBCFCI%A%B%F%INANBNFNI";
// Kana after which an index-form "C" is shown as the long-vowel sign "3".
inline constexpr std::u16string_view kLongVowelSet = u"I%[?WNTMSX!Y)+>DJ";

// Letter sets of the filtering rules.
inline constexpr std::u16string_view kEsperantoLetters = u"ABC%DEFG]H\\IJWKLMNOPRS!TU+VZ)QXY";
inline constexpr std::u16string_view kRussianLetters = u"ABWGDEJZI&KLMNOPRSTUFHCQ:X(!)[\\$";
inline constexpr std::u16string_view kGreekLetters = u"ABGDEZ:?IKLMNXOPRSTUF&YW";

} // namespace taclex
