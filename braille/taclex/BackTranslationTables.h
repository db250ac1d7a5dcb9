// The constant tables of the backward translation of English contracted braille.
#pragma once

#include <string_view>

namespace taclex {

// Whole words: six braille lists paired list by list and word by word with six print lists.
// Inside a text a double quote is the dot-5 sign and a backslash the sign for dots 1-2-5-6.
inline constexpr std::u16string_view kBackWholeBraille[6] = {
    uR"( B C D E F G H J K L M N P Q R S T U V W X Y Z * 2 5 7 8 9 \ % / 0 : ? ! @& AB AC AF AG AL 2C 2F 2H BL )",
    uR"( 2N 2L 2S 2T 2Y _C *N CD EI F/ FR GD _H HM XS LR LL _M M* M/ PD QK SD %D S* TD TM TN WD XF YR )",
    uR"( ACR AL? ALT 2SS CDN FRS H]F YRS HMF LRS IMM MYF NEC NEI "OF )",
    uR"( P]H %DN WDN TGR YRF ?YF O'C ACLY "!AF 3CVG DCVG DCLG FRLY \RVS YRVS RCVG RJCG !MVS X'LL )",
    uR"( IMMLY UNNEC P]CVG &A &! &= &( &) (A (! =A =! =& =( =) )A )! )& )= )",
    uR"( &=A &=! &=( &=) &(! &(A &)! &)A )",
};
inline constexpr std::u16string_view kBackWholePrint[6] = {
    u" but can do every from go have just knowledge like more not people quite rather so that us very will "
    u"it you "
    u"as child be enough were his in out shall still was which this the & about according after again also "
    u"because "
    u"before behind blind ",
    u" beneath below beside between beyond cannot children could either first friend good had him its letter "
    u"little "
    u"many much must paid quick said should such today tomorrow tonight would itself your ",
    u" across although altogether besides couldn friends herself yours himself letters immediate myself "
    u"necessary "
    u"neither oneself ",
    u" perhaps shouldn wouldn together yourself thyself o'clock accordingly thereafter conceiving deceiving "
    u"declaring "
    u"friendly ourselves yourselves receiving rejoicing themselves it'll ",
    u" immediately unnecessary perceiving and:a and:the and:for and:of and:with of:a of:the for:a for:the "
    u"for:and "
    u"for:of for:with with:a with:the with:and with:for ",
    u" and:for:a and:for:the and:for:of and:for:with and:of:the and:of:a and:with:the and:with:a ",
};

// Prefixes; no braille prefix is the beginning of another.
inline constexpr std::u16string_view kBackPrefixBraille
    = uR"( 2F CD F/ GD LR LL M* M/ PD QK SD %D WD Y' ABV AFN AFW AG/ ALM ALR ALW BLFOLD BRL 3CV DCL DCV RCV RJC GRT P]CV FR%IP BOYFR GIRLFR )";
inline constexpr std::u16string_view kBackPrefixPrint
    = u" before could first good letter little much must paid quick said should would you' above afternoon "
      u"afterward "
      u"against almost already always blindfold braille conceive declare deceive receive rejoice great "
      u"perceive "
      u"friendship boyfriend girlfriend ";

// Group signs: the sign at index k stands for the letters at 2k and 2k + 1.
inline constexpr std::u16string_view kBackGroupSigns = uR"(1>*$5]<9\[%/?:()";
inline constexpr std::u16string_view kBackGroupLetters = u"EAARCHEDENERGHINOUOWSHSTTHWHOF";

// Two-cell contractions: each entry is the second cell followed by the letters.
inline constexpr std::u16string_view kBackDot5Words
    = uR"( DDAY EEVER FFATHER HHERE KKNOW LLORD MMOTHER NNAME OONE PPART QQUESTION RRIGHT SSOME TTIME UUNDER WWORK YYOUNG *CHARACTER :WHERE \OUGHT ?THROUGH !THERE )";
inline constexpr std::u16string_view kBackDots45Words = u" UUPON WWORD :WHOSE ?THOSE !THESE ";
inline constexpr std::u16string_view kBackDots456Words = u" HHAD MMANY SSPIRIT WWORLD !THEIR ";
inline constexpr std::u16string_view kBackDots56Endings = u" EENCE GONG LFUL NTION SNESS TMENT YITY ";
inline constexpr std::u16string_view kBackDot6Endings = u" NATION YALLY ";
inline constexpr std::u16string_view kBackDots46Endings = u" DOUND EANCE NSION SLESS TOUNT ";

} // namespace taclex
