// The radio players' small operations as tables: the request ring, the readers of service
// answers, the dates, Base64 against coreutils, and the credential mask.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Base64.h"
#include "RadioTestFrame.h"
#include "RadioText.h"
#include "RequestQueue.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

using radiotest::CTestFrame;

// Kind 7, with an emptied URL, is what Pop hands back when nothing waits. Both outputs start with
// other values, so one left untouched would show.
TEST(RequestQueue, EmptyPopFullRingAndWrap)
{
    CRequestQueue ring(7);
    int kind = 0;
    CString url = u"left";
    ring.Pop(kind, url);
    EXPECT_EQ(kind, 7);
    EXPECT_TRUE(url.IsEmpty());
    EXPECT_EQ(ring.writeIndex, 0);
    EXPECT_EQ(ring.readIndex, 0);

    // 255 requests fit, one fewer than the 256 steps of a lap, so equal indices can stand for an
    // empty ring alone. The numbered URLs prove first-in, first-out order; the kinds repeat every
    // 25 entries.
    for (int i = 0; i < 255; ++i) {
        CString u;
        u.Format(u"http://a/%d", i);
        ASSERT_TRUE(ring.Push(i % 25, u)) << i;
    }
    EXPECT_FALSE(ring.Push(1, u"http://a/refused")) << "the 256th pending request";
    EXPECT_EQ(ring.Pending(), 255);
    for (int i = 0; i < 255; ++i) {
        ring.Pop(kind, url);
        CString u;
        u.Format(u"http://a/%d", i);
        ASSERT_EQ(url, u);
        ASSERT_EQ(kind, i % 25);
    }
    // The last stored request had kind 254 % 25 = 4 and the refused one kind 1, so the 7 is
    // neither a leftover nor the refused entry.
    ring.Pop(kind, url);
    EXPECT_EQ(kind, 7) << "the refused request never got in";

    CRequestQueue again(25);
    // At most one request waits at a time, while both indices make 256 steps: one full lap, which
    // ends at 0 again.
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(again.Push(3, u"x"));
        again.Pop(kind, url);
        ASSERT_EQ(kind, 3);
    }
    EXPECT_EQ(again.writeIndex, 0);
    EXPECT_EQ(again.readIndex, 0);
    EXPECT_TRUE(again.IsEmpty());
}

TEST(RadioText, ElementTextAndHeaderValues)
{
    // The rows fit one rule: the text from the first '>' to the last '<' behind it, else nothing.
    // Inner tags are therefore kept, tags in the wrong order still work, and "<>" is empty because
    // its only '<' stands before the '>'.
    struct ElementCase {
        const char16_t* text;
        const char16_t* inner;
    };
    for (const ElementCase& c : std::initializer_list<ElementCase> {
             { u"<title>番組</title>", u"番組" },
             { u"<a><b>x</b></a>", u"<b>x</b>" },
             { u"no brackets", u"" },
             { u"</a>reversed<a>", u"reversed" },
             { u"<a", u"" },
             { u"x>y", u"" },
             { u"<>", u"" },
         })
        EXPECT_EQ(radio::GetElementText(c.text), CString(c.inner)) << tiv::test::Utf8(c.text);

    // The names looked up below carry their colon and blank, so the value starts right behind
    // them. The upper-case token name tests the search in either letter case, the blank after 3
    // tests trimming, and X-Last has no line end to stop at.
    const CString headers = u"HTTP/1.1 200 OK\r\nX-Airtuner-AuthWait: 3 \r\nX-AIRTUNER-AUTHTOKEN: tok\r\n"
                            u"Set-Cookie: a=b; path=/\r\nX-Empty: \r\nX-Last: end";
    struct HeaderCase {
        const char16_t* name;
        const char16_t* value;
    };
    for (const HeaderCase& c : std::initializer_list<HeaderCase> {
             { u"X-Airtuner-AuthWait: ", u"3" },
             { u"x-airtuner-authtoken: ", u"tok" },
             { u"X-Airtuner-AuthToken: ", u"tok" },
             { u"Set-Cookie: ", u"a=b; path=/" },
             { u"X-Empty: ", u"" },
             { u"X-Last: ", u"end" },
             { u"X-Missing: ", u"" },
             { u"", u"" },
         })
        EXPECT_EQ(radio::GetHeaderValue(headers, c.name), CString(c.value)) << tiv::test::Utf8(c.name);
    // A bare line feed ends a value too.
    EXPECT_EQ(radio::GetHeaderValue(u"A: 1\nB: 2\n", u"A: "), CString(u"1"));
}

TEST(RadioDates, DaysInMonthAndChosenTime)
{
    // 1900 and 2000 test the century rule: a year divisible by 100 is a leap year only if 400
    // divides it too.
    struct DaysCase {
        int year, month, days;
    };
    for (const DaysCase& c : std::initializer_list<DaysCase> { { 1900, 2, 28 }, { 2000, 2, 29 },
             { 2023, 2, 28 }, { 2024, 2, 29 }, { 2024, 4, 30 }, { 2024, 12, 31 } })
        EXPECT_EQ(CTestFrame::GetDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;

    auto frame = std::make_unique<CTestFrame>();
    // A fixed current year keeps the test independent of the clock. Year row 0 is the year before
    // it, so row 1 is 2024; month and day rows count from 0, so 3 is April and 30 is the 31st.
    // Hour and minute rows equal their values.
    frame->m_nYearNow = 2024;
    // 31 April is taken as 30 April.
    frame->m_selYear.nIndex = 1;
    frame->m_selMonth.nIndex = 3;
    frame->m_selDay.nIndex = 30;
    frame->m_selHour.nIndex = 21;
    frame->m_selMinute.nIndex = 5;
    const RadioTime chosen = frame->GetChosenTime();
    // std::tm counts years from 1900 and months from 0, hence 124 and 3. The -1 lets mktime work
    // out daylight saving for the local zone.
    std::tm expected {};
    expected.tm_year = 124;
    expected.tm_mon = 3;
    expected.tm_mday = 30;
    expected.tm_hour = 21;
    expected.tm_min = 5;
    expected.tm_isdst = -1;
    EXPECT_EQ(chosen, static_cast<RadioTime>(std::mktime(&expected)));

    // The selections back from that time: the current year is row 1.
    frame->m_selDay.nIndex = 0;
    // The day row was cleared just before, so the 29 checked below (day 30) must come from this
    // call.
    frame->SplitDateTime(chosen);
    EXPECT_EQ(frame->m_selYear.nIndex, 1);
    EXPECT_EQ(frame->m_selMonth.nIndex, 3);
    EXPECT_EQ(frame->m_selDay.nIndex, 29);
    EXPECT_EQ(frame->m_selHour.nIndex, 21);
    EXPECT_EQ(frame->m_selMinute.nIndex, 5);
    frame->m_nYearNow = 2025;
    frame->SplitDateTime(chosen);
    EXPECT_EQ(frame->m_selYear.nIndex, 0) << "last year is row 0";
    EXPECT_EQ(CTestFrame::LocalYear(chosen), 2024);
}

std::string CoreutilsBase64(const std::string& bytes)
{
    // Width 0 turns off the line breaks base64 puts in by default, so the output is one unbroken
    // string.
    const tiv::test::ProcessResult run = tiv::test::RunProcess({ TIV_BASE64, "-w", "0" }, bytes);
    EXPECT_TRUE(run.Clean()) << run.Describe();
    return run.output;
}

TEST(RadioBase64, MatchesCoreutilsBothWays)
{
    std::mt19937 random(tiv::test::Seed());
    const CBase64 coder;
    // The sizes leave each remainder of a division by 3: 33 needs no padding, 31 two characters
    // and 32 one. Size 0 tests empty input.
    for (int size : { 0, 1, 2, 3, 4, 5, 31, 32, 33, 100, 257, 1000 }) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (char& b : bytes)
            b = static_cast<char>(random() & 0xFF);
        const std::string reference = CoreutilsBase64(bytes);
        std::string encoded(static_cast<std::size_t>(CBase64::EncodedLength(size)), '\0');
        int length = -1;
        coder.Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), size, encoded.data(), length);
        EXPECT_EQ(encoded.substr(0, static_cast<std::size_t>(length)), reference) << size;

        // One byte more than Decode is told about; its 0xEE must survive, which shows that nothing
        // is written past the end.
        std::vector<std::uint8_t> back(bytes.size() + 1, 0xEE);
        const int written
            = coder.Decode(reference.data(), static_cast<int>(reference.size()), back.data(), size);
        EXPECT_EQ(written, size);
        EXPECT_EQ(std::string(back.begin(), back.begin() + written), bytes);
        EXPECT_EQ(back[bytes.size()], 0xEE) << "nothing past the room given";
    }
    // A decoder with too little room stops at its end; foreign characters are skipped.
    std::uint8_t small[2] = {};
    EXPECT_EQ(coder.Decode("YWJj", 4, small, 2), 2);
    EXPECT_EQ(small[1], 'b');
    std::uint8_t room[8] = {};
    // The 11 characters are YWJjZA== with a line end and a blank mixed in; they decode to four
    // bytes.
    EXPECT_EQ(coder.Decode("YW\r\nJj ZA==", 11, room, 8), 4);
    EXPECT_EQ(std::string(room, room + 4), "abcd");

    // The wide form: UTF-16 little-endian bytes, as coreutils sees them.
    const CString text = u"ラジオ abc 🎵";
    std::string utf16;
    // The low byte goes first on any machine. The note sign is a surrogate pair, so the text has
    // 10 units and gives 20 bytes.
    for (char16_t unit : text.str()) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    const CString wide = radio::EncodeWideBase64(text);
    EXPECT_EQ(WideToMb(wide.str(), CP_UTF8), CoreutilsBase64(utf16));
    EXPECT_EQ(radio::DecodeBase64Text(wide), text);
    EXPECT_TRUE(radio::DecodeBase64Text(u"").IsEmpty());
}

// The mask is four stars whatever the length of the value, so it does not give the length away.
// The table tests wide text; the last check tests narrow bytes, where the two non-ASCII ones must
// come through unchanged.
TEST(RadioText, MaskHidesEveryCredential)
{
    struct MaskCase {
        const char16_t* text;
        const char16_t* masked;
    };
    // Names match in either letter case but only as a whole: bypass= and password= keep their
    // values. An empty value stays empty, AuthWait and App-Version stay readable, and an escaped
    // quote does not end a JSON value. A blank line ends the headers, so the " c" behind it is
    // kept.
    for (const MaskCase& c : std::initializer_list<MaskCase> {
             { u"URL:https://h/v4/api/member/login?mail=a%40b&pass=p%26w\r\n",
                 u"URL:https://h/v4/api/member/login?mail=****&pass=****\r\n" },
             { u"?Mail=x%40y", u"?Mail=****" },
             { u"https://h/v2/api/auth2?airtuner_session=abc123",
                 u"https://h/v2/api/auth2?airtuner_session=****" },
             { u"?AIRTUNER_SESSION=x&Pass=y&bypass=keep", u"?AIRTUNER_SESSION=****&Pass=****&bypass=keep" },
             { u"X-Airtuner-PartialKey: S2V5\r\nX-Airtuner-App-Version: 1.0.0\r\nX-Airtuner-AuthToken: "
               u"tok\r\n",
                 u"X-Airtuner-PartialKey: ****\r\nX-Airtuner-App-Version: 1.0.0\r\nX-Airtuner-AuthToken: "
                 u"****\r\n" },
             { u"HTTP/1.1 200 OK\r\nx-airtuner-authtoken:tok2\r\nX-AIRTUNER-AUTHTOKEN: t3",
                 u"HTTP/1.1 200 OK\r\nx-airtuner-authtoken:****\r\nX-AIRTUNER-AUTHTOKEN: ****" },
             { u"{\"airtuner_session\" : \"s\\\"e\", \"areafree\":1}",
                 u"{\"airtuner_session\" : \"****\", \"areafree\":1}" },
             { u"X-Airtuner-AuthWait: 3\r\npassword=kept", u"X-Airtuner-AuthWait: 3\r\npassword=kept" },
             { u"HttpQueryInfoW ERR:https://h/x?pass=", u"HttpQueryInfoW ERR:https://h/x?pass=" },
             // A value running past a line end (LF or a bare CR) was hidden with it, joining two
             // lines: each line's part is hidden on its own.
             { u"x\nX-Airtuner-AuthToken: a\"airtuner_session\":\"b\nc\"d",
                 u"x\nX-Airtuner-AuthToken: ****\n****\"d" },
             { u"{\"airtuner_session\":\"s1\r\n\r\ns2\"}", u"{\"airtuner_session\":\"****\r\n\r\n****\"}" },
             { u"X-Airtuner-AuthToken: abc\rte\r\n", u"X-Airtuner-AuthToken: ****\r****\r\n" },
             // The rest of a folded token (a line opening with a blank continues the header above it)
             // showed: each folded line's value is hidden too, its opening blanks and line end kept.
             { u"X-Airtuner-AuthToken: SECRETa\r\n SECRETfold\r\n",
                 u"X-Airtuner-AuthToken: ****\r\n ****\r\n" },
             { u"x-airtuner-authtoken:\r\n\tb1\n \tb2\r\n", u"x-airtuner-authtoken:\r\n\t****\n \t****\r\n" },
             { u"X-Airtuner-AuthToken: a\r\n b\r\nX-Airtuner-AuthWait: 3\r\n\r\n c",
                 u"X-Airtuner-AuthToken: ****\r\n ****\r\nX-Airtuner-AuthWait: 3\r\n\r\n c" },
             { u"X-Airtuner-PartialKey: S2V5\r\n\tS2V5\r\n", u"X-Airtuner-PartialKey: ****\r\n\t****\r\n" },
         })
        EXPECT_EQ(radio::MaskCredentials(CString(c.text)), CString(c.masked)) << tiv::test::Utf8(c.text);
    // Reply bytes in any code page: only the ASCII names are looked for.
    EXPECT_EQ(
        radio::MaskCredentials(std::string_view("{\"airtuner_session\":\"tok\",\"name\":\"\x83\x89\"}")),
        "{\"airtuner_session\":\"****\",\"name\":\"\x83\x89\"}");
}

} // namespace
