/*
 * Checks NmeaScan, which reads text by a scanf-like format and returns how many values it stored,
 * and the conversions that cut a double down to an integer. The tables pair an input with the
 * count and the value expected, while the later tests cover mixed formats, text that ends early
 * and numbers out of range.
 */
#include "NmeaScan.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct IntCase {
    const char* text;
    int stored;
    int value;
};

TEST(NmeaScanTest, IntegersStopAtTheirBounds)
{
    const IntCase cases[] = {
        { ",42,", 1, 42 },
        { ", \t7,", 1, 7 }, // white space before a number is skipped
        { ",-12", 1, -12 },
        { ",+12", 1, 12 },
        { ",2147483647", 1, INT_MAX },
        { ",-2147483648", 1, INT_MIN },
        { ",2147483648", 0, -1 },
        { ",-2147483649", 0, -1 },
        { ",99999999999999999999999", 0, -1 },
        { ",,", 0, -1 },
        { ",-", 0, -1 },
        { ",", 0, -1 },
        { "", 0, -1 },
        { ";5", 0, -1 },
    };
    for (const IntCase& c : cases) {
        // Rows that store nothing expect this -1 back, which proves that a refused number leaves
        // the variable alone.
        int value = -1;
        EXPECT_EQ(NmeaScan(c.text, ",%d", { &value }), c.stored) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

struct DoubleCase {
    const char* text;
    int stored;
    double value;
};

TEST(NmeaScanTest, DoublesAreDecimalOnly)
{
    // An exponent is accepted, but "1e999" is too large for a double and is refused instead of
    // becoming infinity.
    const DoubleCase cases[] = {
        { "3539.1234", 1, 3539.1234 },
        { "-0.5", 1, -0.5 },
        { ".25", 1, 0.25 },
        { "12.", 1, 12.0 },
        { "1e3", 1, 1000.0 },
        { "1e999", 0, -1 },
        { "inf", 0, -1 },
        { "nan", 0, -1 },
        { "-", 0, -1 },
        { ".", 0, -1 },
        { "", 0, -1 },
    };
    for (const DoubleCase& c : cases) {
        double value = -1;
        EXPECT_EQ(NmeaScan(c.text, "%lf", { &value }), c.stored) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NmeaScanTest, CountsStopAtTheFirstMismatchAndStayInTheText)
{
    double a = 0, b = 0;
    char c = 0;
    int d = 0;
    EXPECT_EQ(NmeaScan("$X,1.5,N,7,2.5*", "$X,%lf,%c,%d,%lf*", { &a, &c, &d, &b }), 4);
    EXPECT_EQ(c, 'N');
    EXPECT_EQ(NmeaScan("$X,1.5,,7", "$X,%lf,%c,%d", { &a, &c, &d }), 2); // %c takes the comma
    EXPECT_EQ(c, ',');
    EXPECT_EQ(NmeaScan("$Y,1.5", "$X,%lf", { &a }), 0);
    // The text ends before the next directive: the digits beyond it are not read.
    std::string_view cut = std::string_view("$X,12,34").substr(0, 6);
    // The view holds "$X,12," and the second %d meets its end. Both directives write to d, so a 12
    // afterwards shows that 34 was not read.
    EXPECT_EQ(NmeaScan(cut, "$X,%d,%d", { &d, &d }), 1);
    EXPECT_EQ(d, 12);
    EXPECT_EQ(NmeaScan("$X,5", "$X,%d,%d", { &d }), 1); // fewer arguments than directives
}

TEST(NmeaScanTest, TruncationSaturates)
{
    // The fraction is dropped, not rounded. Out-of-range values and NaN need defined results
    // because a plain cast of them is undefined behaviour in C++.
    EXPECT_EQ(TruncToInt32(5469.999), 5469);
    EXPECT_EQ(TruncToInt32(-1.9), -1);
    EXPECT_EQ(TruncToInt32(1e300), INT32_MAX);
    EXPECT_EQ(TruncToInt32(-1e300), INT32_MIN);
    EXPECT_EQ(TruncToInt32(NAN), 0);
    EXPECT_EQ(TruncToInt64(1e300), INT64_MAX);
    EXPECT_EQ(TruncToInt64(-1e300), INT64_MIN);
    EXPECT_EQ(TruncToInt64(3539.9), 3539);
}

} // namespace
