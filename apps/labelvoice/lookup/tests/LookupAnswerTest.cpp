/*
 * Checks the product answer parser and two of its helpers on small tables of cases. Answer wraps a
 * header and an item in a document declared as UTF-8, so that a row states just the part it
 * varies, and kOk is the header that lets a product through. Utf8 turns the wide results into the
 * narrow form of the expected literals.
 */
#include "LookupAnswer.h"

#include <gtest/gtest.h>

#include <string>

#include "codepage.h"

namespace {

using labelvoice::ParseLookupAnswer;

std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

std::string Answer(const std::string& header, const std::string& item)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result>\n<header>" + header + "</header>\n" + item
        + "\n</result>\n";
}

const std::string kOk = "<statuscode>0</statuscode><count>1</count>";

// In the first row the item names 商品名 before メーカー, yet メーカー comes first in both texts because its
// row stands higher in ProductFieldLabels. In the row with the missing end tag the scan stops at
// 定価, so 100円 is in neither text while 緑茶, found before it, stays. Each summary ends in a
// full-width space, as one is written after every field.
TEST(LookupAnswer, FieldsInTableOrderWithSummaryPrefixes)
{
    const struct {
        const char* name;
        std::string item;
        const char* summary;
        const char* details;
    } cases[] = {
        { "table order, not document order",
            "<item><商品名>緑茶</商品名><メーカー>山田食品</メーカー></item>", "山田食品　緑茶　",
            "メーカー：山田食品\r\n商品名：緑茶\r\n" },
        { "a child not in the table comes last, in details only",
            "<item><JAN>4901234567894</JAN><商品名>緑茶</商品名></item>", "緑茶　",
            "商品名：緑茶\r\nJAN：4901234567894\r\n" },
        { "prefixed labels", "<item><賞味期限>2026年5月</賞味期限><アーティスト>山田</アーティスト></item>",
            "アーティスト：山田　賞味期限：2026年5月　", "アーティスト：山田\r\n賞味期限：2026年5月\r\n" },
        { "an attribute leaves the bare name", "<item><分類名 code=\"12\">飲料</分類名></item>", "飲料　",
            "分類名：飲料\r\n" },
        { "a nested child follows its parent with its own text",
            "<item><コメント>冷やして<注記>冷蔵</注記>どうぞ</コメント></item>", "冷やしてどうぞ　",
            "コメント：冷やしてどうぞ\r\n注記：冷蔵\r\n" },
        { "repeated names stay together in document order",
            "<item><著者>甲</著者><図書名>本</図書名><著者>乙</著者></item>", "本　甲　乙　",
            "図書名：本\r\n著者：甲\r\n著者：乙\r\n" },
        { "empty elements yield nothing; a missing end tag ends the scan",
            "<item><空/><商品名>緑茶</商品名><定価>100円</item>", "緑茶　", "商品名：緑茶\r\n" },
        { "an item with attributes", "<item id=\"1\"><商品名>緑茶</商品名></item>", "緑茶　",
            "商品名：緑茶\r\n" },
        { "a plain item tag goes before one with attributes",
            "<item id=\"1\"><商品名>緑茶</商品名></item><item><商品名>次</商品名></item>", "次　",
            "商品名：次\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const labelvoice::LookupResult r = ParseLookupAnswer(Answer(kOk, c.item));
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(Utf8(r.summary), c.summary);
        EXPECT_EQ(Utf8(r.details), c.details);
    }
}

// The item is a good one in most rows, so that the header alone makes the difference. The capital
// STATUSCODE row passes because element names are searched without regard to ASCII case. In the
// last row the zero byte comes first, which cuts the answer down to nothing.
TEST(LookupAnswer, HeaderDecidesWhetherAProductWasFound)
{
    const std::string item = "<item><商品名>緑茶</商品名></item>";
    const struct {
        std::string answer;
        int result;
    } cases[] = {
        { Answer(kOk, item), 0 },
        { Answer("<statuscode>0</statuscode><count>2</count>", item), 0 },
        { Answer("<STATUSCODE>0</STATUSCODE>", item), 0 }, // a missing count is accepted
        { Answer("<statuscode>0 </statuscode><count>1</count>", item), 1 },
        { Answer("<statuscode>00</statuscode><count>1</count>", item), 1 },
        { Answer("<statuscode>0</statuscode><count>0</count>", item), 1 },
        { Answer("<statuscode/><count>1</count>", item), 1 },
        { Answer("<count>1</count>", item), 1 },
        { Answer("", item), 1 },
        { Answer(kOk, "<item></item>"), 1 },
        { Answer(kOk, "<item/>"), 1 },
        { "<result><item><商品名>緑茶</商品名></item></result>", 1 },
        { "", 1 },
        { std::string("\0<header>", 9), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const labelvoice::LookupResult r = ParseLookupAnswer(c.answer);
        EXPECT_EQ(r.result, c.result);
        // A refusal must leave both texts empty, even when the answer carries a complete item.
        if (c.result != 0) {
            EXPECT_TRUE(r.summary.IsEmpty() && r.details.IsEmpty());
        }
    }
}

// The row without a blank before encoding shows that the attribute counts only after a space. The
// row with two declarations shows that the search goes on after one that names no encoding.
TEST(LookupAnswer, OnlyLowerCaseUtf8InDoubleQuotesIsReadAsUtf8)
{
    const std::string body
        = "<result><header>" + kOk + "</header><item><商品名>緑茶</商品名></item></result>";
    // The same body in code page 932, for the rows that are read in the ANSI code page. The test
    // needs that code page to be 932, or the name would not come out whole.
    const std::string sjisBody = WideToMb(MbToWide(body, CP_UTF8), 932);
    const struct {
        const char* declaration;
        bool utf8;
    } cases[] = {
        { "<?xml version=\"1.0\" encoding=\"utf-8\"?>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false },
        { "<?xml version=\"1.0\" encoding='utf-8'?>", false },
        { "<?xml version=\"1.0\"encoding=\"utf-8\"?>", false },
        { "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", false },
        { "<?xml version=\"1.0\"?><?xml encoding=\"utf-8\"?>", true },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        EXPECT_EQ(labelvoice::DeclaresUtf8(c.declaration), c.utf8);
        // Sent in the encoding the program will read it in, the name comes out whole.
        const labelvoice::LookupResult r
            = ParseLookupAnswer(std::string(c.declaration) + (c.utf8 ? body : sjisBody));
        EXPECT_EQ(Utf8(r.summary), "緑茶　");
    }
    // UTF-8 bytes under a capital declaration are read as Shift-JIS: garbled, not refused.
    const labelvoice::LookupResult garbled
        = ParseLookupAnswer("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body);
    // Only the difference is checked, not what the garbled text looks like.
    EXPECT_NE(Utf8(garbled.summary), "緑茶　");
}

// A self-closing start tag gives nothing even when text and an end tag follow. In the row with
// <headers> the longer name is passed over, since ">" or a space must come right after the name.
TEST(LookupAnswer, ElementContentRule)
{
    const struct {
        const char16_t* text;
        const char16_t* content;
    } cases[] = {
        { u"<Header>a</Header>", u"a" },
        { u"<header x=\"1\">b</header>", u"b" },
        { u"<header x/>c</header>", u"" },
        { u"<header>d", u"" },
        { u"<headers>e</headers><header>f</header>", u"f" },
        { u"<header", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelvoice::ElementContent(CString(c.text), u"header").str(), std::u16string(c.content));
}

} // namespace
