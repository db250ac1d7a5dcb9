// The wide-character classes of the device's C run time, for UTF-16 code units. They follow the
// C.UTF-8 locale, chosen here once rather than taken from the process's locale: in the default C
// locale no kana or kanji is a letter, while the device's run time counts them as letters.
// iswdigit is the ASCII digits alone; iswalpha takes every script's letters, kana and kanji
// included. A surrogate is neither.
#pragma once

// Overloads of the C library's wint_t forms: a char16_t argument picks these.
int iswalpha(char16_t c);
int iswdigit(char16_t c);
