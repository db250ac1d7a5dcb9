// expat with the hook installed, on the documents of tests/data/expat.tsv.
#include "ExpatJapanese.h"
#include "ByteText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// ExpatRows: outcome (ok or an expat error), document, the character data expat gives (UTF-8).
std::vector<CaseRow> ExpatRows()
{
    return ReadCaseRows(std::string(WEB_CHARSETS_TEST_DATA) + "/expat.tsv");
}

// The outcome words the table may use. Any other word stops its test at the ASSERT below.
const std::map<std::string, XML_Error> kOutcomes = {
    { "ok", XML_ERROR_NONE },
    { "unknown-encoding", XML_ERROR_UNKNOWN_ENCODING },
    { "invalid-token", XML_ERROR_INVALID_TOKEN },
};

// expat may hand over one text in several pieces, without a terminating zero, so each piece is
// appended by its length.
void XMLCALL CollectText(void* userData, const XML_Char* s, int len)
{
    static_cast<std::string*>(userData)->append(s, len);
}

class ExpatJapanese : public testing::TestWithParam<CaseRow> { };

TEST_P(ExpatJapanese, ParsesAsDeclared)
{
    const CaseRow& row = GetParam();
    auto expected = kOutcomes.find(row.subject);
    ASSERT_NE(expected, kOutcomes.end()) << row.subject;
    std::string document = ParseBytes(row.input);
    XML_Parser parser = XML_ParserCreate(nullptr);
    ASSERT_NE(parser, nullptr);
    std::string text;
    // The user data and the handlers must be in place before XML_Parse, which takes the whole
    // document in this one final call.
    XML_SetUserData(parser, &text);
    XML_SetCharacterDataHandler(parser, CollectText);
    XML_SetUnknownEncodingHandler(parser, ExpatUnknownEncodingHandler, nullptr);
    XML_Status status = XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE);
    // The error code lives in the parser and must be read before the parser is freed.
    XML_Error error = XML_GetErrorCode(parser);
    XML_ParserFree(parser);
    EXPECT_EQ(error, expected->second) << row.note << ": " << XML_ErrorString(error);
    EXPECT_EQ(status == XML_STATUS_OK, expected->second == XML_ERROR_NONE) << row.note;
    // A failed parse may already have delivered some text, so the text is compared only for "ok"
    // rows.
    if (expected->second == XML_ERROR_NONE) {
        EXPECT_EQ(HexBytes(text), HexBytes(ParseBytes(row.expected))) << row.note;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExpatJapanese, testing::ValuesIn(ExpatRows()));

// For the encoding handler 0 means refusal, which expat reports as an unknown encoding. The two
// converters must also return 0 rather than read through a null pointer.
TEST(ExpatJapaneseHandler, RefusesNullArguments)
{
    XML_Encoding info {};
    EXPECT_EQ(ExpatUnknownEncodingHandler(nullptr, nullptr, &info), 0);
    EXPECT_EQ(ExpatUnknownEncodingHandler(nullptr, "EUC-JP", nullptr), 0);
    EXPECT_EQ(ExpatEucJpConvert(nullptr, nullptr), 0);
    EXPECT_EQ(ExpatSjisConvert(nullptr, nullptr), 0);
}

} // namespace
