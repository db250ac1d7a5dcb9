// Decoding answers into text, and the routes or candidates read out of them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RouteAnswer.h"
#include "TableRows.h"

namespace {

using namespace transittest;

// content type	body	charset	text: the charset from the header, else from the meta tags.
TEST(RouteAnswer, DecodesPagesAsTheTableSays)
{
    const auto rows = ReadRows("decode.tsv", 4);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row[1]);
        CString charset = transit::CharsetOfContentType(Wide(row[0]));
        if (charset.IsEmpty()) charset = transit::CharsetOfMetaTags(row[1]);
        // The body goes in as the raw bytes of the cell, not through Wide, because it may be in
        // another charset than UTF-8. Charset and text are joined so that one failure shows both.
        EXPECT_EQ(
            Utf8(charset) + "\t" + Utf8(transit::DecodePageText(row[1], charset)), row[2] + "\t" + row[3]);
    }
}

// Reads a page kept as UTF-8. Binary mode keeps its line breaks as they are in the file, and a
// file that can't be opened gives an empty page.
CString ReadPage(const std::string& file)
{
    std::ifstream in(std::string(TRANSIT_ROUTE_TEST_DATA) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return Wide(text.str());
}

// Makes line breaks visible so that a result stays on one line. Going byte by byte is correct in
// UTF-8, where the bytes of CR and LF don't occur inside a longer character.
std::string Escaped(const CString& text)
{
    std::string out;
    for (char c : Utf8(text)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// file	outcome	then summary and detail of each route
TEST(RouteAnswer, ReadsRoutesAsTheTableSays)
{
    // Eight cells: the file, the outcome, and a summary and a detail for each of three routes.
    const auto rows = ReadRows("routes.tsv", 8);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        RouteTexts routes;
        HtmlForm candidates;
        // An empty file cell stands for an empty answer, with no file read.
        const CString page = row[0].empty() ? CString() : ReadPage(row[0]);
        const int outcome = transit::ParseRoutes(page, routes, candidates, u"http://127.0.0.1/transit/");
        std::string got = std::to_string(outcome);
        // All three places are compared even when fewer routes were found, so the unused ones must
        // be empty, like the cells ReadRows adds to a short row.
        for (int i = 0; i < 3; ++i)
            got += "\t" + Escaped(routes.Summary[i]) + "\t" + Escaped(routes.Detail[i]);
        std::string want = row[1];
        for (int i = 2; i < 8; ++i)
            want += "\t" + row[i];
        // The table keeps line breaks escaped.
        std::string wantEscaped;
        // ReadRows has already turned the escapes into real line breaks, so they are escaped again
        // here to match what Escaped gives for the result.
        for (char c : want)
            wantEscaped += c == '\r' ? std::string("\\r")
                : c == '\n'          ? std::string("\\n")
                                     : std::string(1, c);
        EXPECT_EQ(got, wantEscaped);
        // The candidate form is checked for this outcome alone. Its action must come out as a full
        // address under the base passed to ParseRoutes.
        if (outcome == transit::RouteCandidates) {
            EXPECT_EQ(candidates.Action, u"http://127.0.0.1/transit/search");
            EXPECT_EQ(candidates.Fields.size(), 4u);
        }
    }
}

} // namespace
