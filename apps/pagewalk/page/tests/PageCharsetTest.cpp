/*
 * Checks which charset a page is given from its header and its body, and how a body in that
 * charset becomes Shift_JIS.
 */
#include <gtest/gtest.h>

#include "PageCharset.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

using tiv::test::ReadCaseTable;

TEST(PageCharset, ChoiceFromTheHeaderThenTheMetaTags)
{
    const auto rows = ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/charset_choice.tsv");
    ASSERT_GT(rows.size(), 15u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        const CString header = MbToCString(row[0], CP_UTF8);
        EXPECT_EQ(tiv::test::Utf8(pagewalk::PageCharsetOf(header, row[1]).str()), row[2])
            << row[0] << " | " << row[1];
    }
}

TEST(PageCharset, BodyToShiftJis)
{
    const auto rows = ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/body_conversion.tsv");
    ASSERT_GT(rows.size(), 5u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        const std::string sjis = pagewalk::BodyToShiftJis(row[1], MbToCString(row[0], CP_UTF8));
        // The result is read back through CP_ACP, which has to be Shift_JIS here, so that the
        // table can hold the expected text as UTF-8.
        EXPECT_EQ(WideToMb(MbToWide(sjis, CP_ACP), CP_UTF8), row[2]) << row[0];
    }
}

} // namespace
