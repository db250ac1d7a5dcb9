// A bounded, overflow-safe reading of NMEA fields in the manner of sscanf: the
// directives %lf, %d and %c, literal characters and white space, over a text that
// need not be NUL-terminated.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

class ScanArg {
public:
    ScanArg(double* value)
        : m_kind(Kind::Double)
        , m_double(value)
    {
    }
    ScanArg(int* value)
        : m_kind(Kind::Int)
        , m_int(value)
    {
    }
    ScanArg(char* value)
        : m_kind(Kind::Char)
        , m_char(value)
    {
    }

private:
    friend int NmeaScan(std::string_view, std::string_view, std::initializer_list<ScanArg>);
    enum class Kind { Double, Int, Char };
    Kind m_kind;
    union {
        double* m_double;
        int* m_int;
        char* m_char;
    };
};

// Returns the number of values stored, stopping at the first mismatch as sscanf
// does. Numbers that do not fit their type (an int beyond 32 bits, a double beyond
// its range), infinities, NaNs and hexadecimal forms are mismatches.
int NmeaScan(std::string_view text, std::string_view format, std::initializer_list<ScanArg> args);

// Truncation toward zero that saturates at the bounds of the target type (NaN gives 0).
int32_t TruncToInt32(double value);
int64_t TruncToInt64(double value);

// Field index of a sentence ("$GPGGA" is field 0), ended by a comma, the checksum's asterisk
// or the line end; empty when the sentence has fewer fields.
std::string_view NmeaField(std::string_view sentence, int index);

// A receiver that has lost its fix says so in any of its sentences: a GGA of fix quality 0, an
// RMC of status V, a GSA of fix mode 1 (the talker is not looked at).
bool TellsNoFix(std::string_view sentence);
