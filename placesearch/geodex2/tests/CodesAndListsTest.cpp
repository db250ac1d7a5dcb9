// Result codes and the result lists.
#include "IndexFixture.h"
#include "ResultCode.h"
#include "ResultLists.h"

#include <gtest/gtest.h>

namespace geodex {
namespace {

TEST(ResultCodes, ErrorAndReasonFollowTheLastThreeDigits)
{
    // Each row holds the code, 1 for an error, and the reason.
    for (const auto& row : test::ReadTsv("result_codes.tsv")) {
        Code code = static_cast<Code>(std::stoul(row.at(0)));
        EXPECT_EQ(IsErrorCode(code), row.at(1) == "1") << code;
        EXPECT_EQ(ReasonOf(code), std::stoul(row.at(2))) << code;
    }
}

TEST(ResultCodes, ModuleStepAndReasonMakeOneCode)
{
    // 5 * 10000000 + 509 * 1000 + 101 = 50509101.
    EXPECT_EQ(MakeCode(kModuleLevel, kStepLevelNames, kReasonFewLevels), 50509101u);
    EXPECT_EQ(MakeCode(kModuleAddress, kStepRecordRead, kReasonOpen), 10101110u);
}

TEST(ResultLists, AFifthItemDoublesTheArrayAndKeepsTheOrder)
{
    GeodexResult2 list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 4u);
    for (int i = 0; i < 4; ++i)
        list.Append({ i * 10, "name" + std::to_string(i) });
    EXPECT_EQ(list.Capacity(), 4u);
    // Four items fill the first array exactly; only the append that finds it full doubles it.
    list.Append({ 40, "name4" });
    EXPECT_EQ(list.Capacity(), 8u);
    ASSERT_EQ(list.Count(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.At(i)->id, static_cast<std::int32_t>(i * 10));
        EXPECT_EQ(list.At(i)->text, "name" + std::to_string(i));
    }
    // Items six to eight fill the 8 slots and the ninth doubles them to 16.
    for (int i = 5; i < 9; ++i)
        list.Append({ i, "" });
    EXPECT_EQ(list.Capacity(), 16u);
}

TEST(ResultLists, AnIndexAtTheCountGivesNothing)
{
    GeodexResult3 list;
    EXPECT_EQ(list.At(0), nullptr);
    list.Append({ "", "A", 35.5, 139.5 });
    EXPECT_NE(list.At(0), nullptr);
    EXPECT_EQ(list.At(1), nullptr);
    // At compares the index with the size before using it, so even the largest index gives null
    // instead of a read past the array.
    EXPECT_EQ(list.At(UINT32_MAX), nullptr);
}

} // namespace
} // namespace geodex
