// The converters' cases as rows of tests/data/conversions.tsv: function, input, expected.
#include "ByteText.h"
#include "ExpatJapanese.h"
#include "JapaneseCharsets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Pads to four digits, so 0x5C gives "005C".
std::string Hex4(unsigned value)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", value);
    return buf;
}

// "code/bytes consumed" of a one-character decoder, on an exact-size copy of the input so
// that a read past the end shows under AddressSanitizer.
template <typename Decode> std::string DecodeOne(const std::string& input, Decode decode)
{
    std::vector<char> exact(input.begin(), input.end());
    const char* begin = exact.data();
    const char* next = nullptr;
    char16_t c = decode(begin, begin + exact.size(), &next);
    // The decoder must have set next, on failure too: the count is taken from it without a check.
    return Hex4(c) + "/" + std::to_string(next - begin);
}

// Utf8ToEucJp with `capacity`, checking that nothing lands past it and that the count is
// what was written; capacity 0 must measure the whole conversion.
std::string Utf8ToEucJpWith(int capacity, const std::string& input)
{
    // Eight guard bytes of 0x55 follow the capacity, so even capacity 0 has something to check.
    std::vector<char> buffer(capacity + 8, '\x55');
    int n = Utf8ToEucJp(input.data(), static_cast<int>(input.size()), buffer.data(), capacity);
    for (std::size_t i = capacity; i < buffer.size(); ++i)
        if (buffer[i] != '\x55') return "<written past the capacity>";
    if (capacity > 0) return std::string(buffer.data(), n);
    // The extra two bytes keep the capacity above 0 for an empty input; a capacity of 0 would only
    // measure again.
    std::vector<char> whole(input.size() * 2 + 2);
    int full = Utf8ToEucJp(
        input.data(), static_cast<int>(input.size()), whole.data(), static_cast<int>(whole.size()));
    // This message is returned in place of the bytes, so the row fails. The test prints it through
    // HexBytes, that is, as hexadecimal.
    if (full != n) return "<measured " + std::to_string(n) + ", wrote " + std::to_string(full) + ">";
    return std::string(whole.data(), full);
}

// The converters change both bytes in place. at() throws for an input shorter than two bytes,
// which fails the row instead of reading past the string.
std::string PairWith(void (*convert)(unsigned char&, unsigned char&), const std::string& input)
{
    unsigned char lead = input.at(0), trail = input.at(1);
    convert(lead, trail);
    return std::string { static_cast<char>(lead), static_cast<char>(trail) };
}

// The argument is the number after the slash in a row's subject. Only utf8-eucjp uses it, as the
// capacity; the other entries ignore it.
struct Function {
    bool bytes; // the output is a byte text, compared in the byte notation
    std::function<std::string(int argument, const std::string& input)> run;
};

// Keys are the subjects of the table without their "/number" part. A new converter needs an entry
// here before rows can name it.
const std::map<std::string, Function> kFunctions = {
    { "iso2022jp-sjis",
        { true, [](int, const std::string& in) { return TakeText(ConvertIso2022JpToSjis(in.c_str())); } } },
    { "eucjp-sjis",
        { true, [](int, const std::string& in) { return TakeText(ConvertEucJpToSjis(in.c_str())); } } },
    { "sjis-jis", { true, [](int, const std::string& in) { return PairWith(SjisPairToJis, in); } } },
    { "sjis-eucjp", { true, [](int, const std::string& in) { return PairWith(SjisPairToEucJp, in); } } },
    { "utf8-eucjp", { true, Utf8ToEucJpWith } },
    { "eucjp-char",
        { false,
            [](int, const std::string& in) {
                // The lambda picks the overload with an explicit end; the bare name of an
                // overloaded function could not be deduced as DecodeOne's template argument.
                return DecodeOne(in, [](const char* p, const char* end, const char** next) {
                    return EucJpCharToUnicode(p, end, next);
                });
            } } },
    { "utf8-char",
        { false,
            [](int, const std::string& in) {
                return DecodeOne(in, [](const char* p, const char* end, const char** next) {
                    return Utf8DecodeChar(p, end, next);
                });
            } } },
    { "eucjp-text",
        { false,
            [](int, const std::string& in) {
                std::string out;
                // Codes are joined by single blanks, as in "3042 0041", and the expected column is
                // compared as that exact text.
                for (char16_t c : EucJpToUnicode(in))
                    out += (out.empty() ? "" : " ") + Hex4(c);
                return out;
            } } },
    { "sjis-expat",
        { false,
            [](int, const std::string& in) {
                // The added zeros give a one-byte input a zero in the trail position, so a
                // converter that looks at a second byte stays inside the string.
                std::string pair = in + std::string(2, '\0');
                return Hex4(ExpatSjisConvert(nullptr, pair.c_str()));
            } } },
};

std::vector<CaseRow> Rows()
{
    return ReadCaseRows(std::string(WEB_CHARSETS_TEST_DATA) + "/conversions.tsv");
}

class CharsetCase : public testing::TestWithParam<CaseRow> { };

TEST_P(CharsetCase, GivesTheExpectedResult)
{
    const CaseRow& row = GetParam();
    std::string name = row.subject;
    int argument = 0;
    // "utf8-eucjp/4" runs utf8-eucjp with capacity 4. Without a slash the argument stays 0, which
    // makes Utf8ToEucJpWith measure first and then compare with a full conversion.
    if (std::size_t slash = name.find('/'); slash != std::string::npos) {
        argument = std::stoi(name.substr(slash + 1));
        name.resize(slash);
    }
    auto it = kFunctions.find(name);
    // Has to be an ASSERT: going on would dereference end().
    ASSERT_NE(it, kFunctions.end()) << row.subject;
    std::string input = ParseBytes(row.input);
    std::string actual = it->second.run(argument, input);
    // Expected bytes are parsed and printed again, so the spelling in the table does not matter:
    // "A" in quotes and 41 both become 41. Other results are compared as plain text.
    if (it->second.bytes)
        EXPECT_EQ(HexBytes(actual), HexBytes(ParseBytes(row.expected))) << row.note;
    else
        EXPECT_EQ(actual, row.expected) << row.note;
}

// The rows are read before the tests run. A missing file throws in ReadTable, so it cannot pass as
// an empty table.
INSTANTIATE_TEST_SUITE_P(Table, CharsetCase, testing::ValuesIn(Rows()));

// The zero-terminated decoders stop at the terminating zero, as the explicit-end ones stop
// at the end, and agree with them on every row.
TEST(CharsetCase, ZeroTerminatedDecodersAgree)
{
    for (const CaseRow& row : Rows()) {
        std::string input = ParseBytes(row.input);
        // A zero inside the input would end the text for one decoder but not for the other, so
        // such rows cannot be compared.
        if (input.find('\0') != std::string::npos || input.empty()) continue;
        std::vector<char> exact(input.begin(), input.end());
        exact.push_back('\0');
        const char *a, *b;
        // The end lies before the appended zero, so the decoder with an explicit end does not
        // count it as input.
        const char* end = exact.data() + input.size();
        EXPECT_EQ(EucJpCharToUnicode(exact.data(), &a), EucJpCharToUnicode(exact.data(), end, &b))
            << row.input;
        // Equal codes are not enough: both must also consume the same number of bytes.
        EXPECT_EQ(a, b) << row.input;
        EXPECT_EQ(Utf8DecodeChar(exact.data(), &a), Utf8DecodeChar(exact.data(), end, &b)) << row.input;
        EXPECT_EQ(a, b) << row.input;
    }
}

TEST(CharsetCase, Utf8ToEucJpWithNegativeLengthConvertsTheTerminatingZero)
{
    char out[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    // Length -1 includes the terminating zero: A4 A2 and 00 make 3. With capacity 0 the buffer may
    // be null, because nothing is written.
    EXPECT_EQ(Utf8ToEucJp("\xE3\x81\x82", -1, nullptr, 0), 3);
    ASSERT_EQ(Utf8ToEucJp("\xE3\x81\x82", -1, out, sizeof out), 3);
    EXPECT_EQ(std::memcmp(out, "\xA4\xA2\0", 3), 0);
    // The byte after the three written keeps its filler value.
    EXPECT_EQ(out[3], 1);
}

TEST(CharsetCase, NullTextsGiveNothing)
{
    EXPECT_EQ(ConvertIso2022JpToSjis(nullptr), nullptr);
    EXPECT_EQ(ConvertEucJpToSjis(nullptr), nullptr);
    EXPECT_EQ(EucJpCharToUnicode(nullptr), 0);
    EXPECT_EQ(Utf8DecodeChar(nullptr), 0);
    EXPECT_EQ(Utf8ToEucJp(nullptr, -1, nullptr, 0), 0);
    // The last two arguments bound the search. An inverted range and an upper bound of 100000 must
    // both end in 0, not in a read outside the table.
    EXPECT_EQ(UnicodeToJis(0x3042, 10, 5), 0);
    EXPECT_EQ(UnicodeToJis(0xFFFF, 0, 100000), 0);
}

} // namespace
