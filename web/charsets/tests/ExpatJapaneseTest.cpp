// expat with the hook installed, on documents of tests/data/expat.tsv: document, outcome
// (ok or an expat error), and the character data expat gives (UTF-8).
#include "ExpatJapanese.h"
#include "ByteText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Row {
    std::string document, outcome, text, note;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (auto& f : ReadTable(WEB_CHARSETS_TEST_DATA "/expat.tsv"))
        rows.push_back({ f.at(0), f.at(1), f.size() > 2 ? f[2] : "", f.size() > 3 ? f[3] : "" });
    return rows;
}

const std::map<std::string, XML_Error> kOutcomes = {
    { "ok", XML_ERROR_NONE },
    { "unknown-encoding", XML_ERROR_UNKNOWN_ENCODING },
    { "invalid-token", XML_ERROR_INVALID_TOKEN },
};

void XMLCALL CollectText(void* userData, const XML_Char* s, int len)
{
    static_cast<std::string*>(userData)->append(s, len);
}

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.note;
}

class ExpatJapanese : public testing::TestWithParam<Row> { };

TEST_P(ExpatJapanese, ParsesAsDeclared)
{
    const Row& row = GetParam();
    auto expected = kOutcomes.find(row.outcome);
    ASSERT_NE(expected, kOutcomes.end()) << row.outcome;
    std::string document = ParseBytes(row.document);
    XML_Parser parser = XML_ParserCreate(nullptr);
    ASSERT_NE(parser, nullptr);
    std::string text;
    XML_SetUserData(parser, &text);
    XML_SetCharacterDataHandler(parser, CollectText);
    XML_SetUnknownEncodingHandler(parser, ExpatUnknownEncodingHandler, nullptr);
    XML_Status status = XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE);
    XML_Error error = XML_GetErrorCode(parser);
    XML_ParserFree(parser);
    EXPECT_EQ(error, expected->second) << row.note << ": " << XML_ErrorString(error);
    EXPECT_EQ(status == XML_STATUS_OK, expected->second == XML_ERROR_NONE) << row.note;
    if (expected->second == XML_ERROR_NONE) {
        EXPECT_EQ(HexBytes(text), HexBytes(ParseBytes(row.text))) << row.note;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExpatJapanese, testing::ValuesIn(Rows()));

TEST(ExpatJapaneseHandler, RefusesNullArguments)
{
    XML_Encoding info {};
    EXPECT_EQ(ExpatUnknownEncodingHandler(nullptr, nullptr, &info), 0);
    EXPECT_EQ(ExpatUnknownEncodingHandler(nullptr, "EUC-JP", nullptr), 0);
    EXPECT_EQ(ExpatEucJpConvert(nullptr, nullptr), 0);
    EXPECT_EQ(ExpatSjisConvert(nullptr, nullptr), 0);
}

} // namespace
