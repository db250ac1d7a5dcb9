/*
 * Runs table files through the download name proposal and the XML charset reader. Each row carries
 * its input and the expected result, and both sides are compared as UTF-8.
 */
#include <gtest/gtest.h>

#include "DownloadName.h"
#include "PageCharset.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

using tiv::test::ReadCaseTable;

TEST(DownloadName, ProposedName)
{
    const auto rows = ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/download_names.tsv");
    // The minimum row count keeps a missing or shortened table from passing with nothing checked.
    ASSERT_GT(rows.size(), 15u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        const CString name = pagewalk::ProposedFileName(MbToCString(row[0], CP_UTF8),
            MbToCString(row[1], CP_UTF8), MbToCString(row[2], CP_UTF8), u"FALLBACK");
        EXPECT_EQ(tiv::test::Utf8(name.str()), row[3]) << row[1];
    }
}

TEST(DownloadName, XmlDeclaredCharset)
{
    const auto rows = ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/xml_charset.tsv");
    ASSERT_GT(rows.size(), 8u);
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 1u);
        // A row with a single cell expects an empty result.
        const std::string expected = row.size() > 1 ? row[1] : std::string();
        EXPECT_EQ(tiv::test::Utf8(pagewalk::XmlDeclaredCharset(row[0]).str()), expected) << row[0];
    }
}

} // namespace
