// Decimal numbers in map text files: CSV fields and the fixed-width fields of MRD records.
#pragma once

#include <string_view>

// Reads like the C library's strtol in base 10: leading blanks (space, tab, CR, LF, VT, FF)
// and one sign are accepted, the digits stop at the first other character, and no digits
// give 0. Values beyond the 32-bit range clamp to its ends, as the device's long did.
int ParseDecimal(const char* text);
int ParseDecimal(std::string_view text);
int ParseDecimal(std::u16string_view text);

// Reads like the C library's atof in the C locale, whatever the process's locale: leading
// blanks, a sign, decimal digits with a point and an exponent, "inf" and "nan"; the number
// stops at the first other character and no number gives 0. Beyond the double range gives
// an infinity, below it 0.
double ParseDouble(const char* text);

// The first width bytes of text (at most 31), read as ParseDecimal reads them; a field of
// blanks reads as 0. A NUL inside the field ends it.
int ParseFixedInt(const char* text, int width);
