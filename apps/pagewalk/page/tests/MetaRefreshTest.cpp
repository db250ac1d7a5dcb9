/*
 * Feeds refresh contents from a table to RefreshTarget and compares the targets as UTF-8.
 */
#include <gtest/gtest.h>

#include "MetaRefresh.h"
#include "codepage.h"
#include "tivtest.h"

TEST(MetaRefresh, TargetOfTheContent)
{
    const auto rows = tiv::test::ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/refresh.tsv");
    ASSERT_GT(rows.size(), 10u);
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 1u);
        // A row without a second cell expects no target.
        const std::string want = row.size() > 1 ? row[1] : "";
        EXPECT_EQ(tiv::test::Utf8(pagewalk::RefreshTarget(MbToCString(row[0], CP_UTF8)).str()), want)
            << row[0];
    }
}
