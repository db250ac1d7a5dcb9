// The writer against the hand-written fixtures, and its refusals.
#include "DicWriter.h"
#include "HexFixture.h"

#include <gtest/gtest.h>

namespace {

using taclex::test::ReadTextFile;

// The parameter is the base name shared by a .txt source and the .hex file with its expected
// bytes.
class WriterFixture : public testing::TestWithParam<const char*> { };

TEST_P(WriterFixture, WritesTheHandWrittenBytes)
{
    const std::string base = std::string(DIC_FIXTURES) + "/" + GetParam();
    dicwrite::DicSource source;
    std::string bytes, error;
    ASSERT_TRUE(dicwrite::ParseDicSource(ReadTextFile(base + ".txt"), source, error)) << error;
    ASSERT_TRUE(dicwrite::WriteDic(source, bytes, error)) << error;
    EXPECT_EQ(bytes, taclex::test::LoadHexFixture(base + ".hex"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WriterFixture, testing::Values("plain", "xref"));

struct Refusal {
    const char* source;
    const char* why;
};

class WriterRefuses : public testing::TestWithParam<Refusal> { };

// Either step may refuse: parsing stops the long flag, the lone continuation and the unknown
// setting, WriteDic the others. The message must be filled too, since the dicwrite tool reports
// "cannot read" when it is empty.
TEST_P(WriterRefuses, Source)
{
    dicwrite::DicSource source;
    std::string bytes, error;
    const bool ok = dicwrite::ParseDicSource(GetParam().source, source, error)
        && dicwrite::WriteDic(source, bytes, error);
    EXPECT_FALSE(ok) << GetParam().why;
    EXPECT_FALSE(error.empty());
}

// Settings that a case does not name keep their defaults, so one rule is tested at a time. "cells
// 6" is above 4 but leaves 2 over when divided by 4.
INSTANTIATE_TEST_SUITE_P(Cases, WriterRefuses,
    testing::Values(Refusal { "width 3\nABCD||X\n", "record wider than the width" },
        Refusal { "AB||X\nBC||Y\nAD||Z\n", "initial A in two runs" },
        Refusal { "A_B||X\n", "separator inside a word" }, Refusal { "9AB||X\n", "digit without a flag" },
        Refusal { "AB|12|X\n", "flag of two digits" }, Refusal { "AB||x\n", "small letter in a body" },
        Refusal { "cells 6\nAB||X\n", "cells not a multiple of 4" },
        Refusal { "|X\n", "continuation without a record" }, Refusal { "colour 3\n", "unknown setting" }));

// Every shipped sample builds.
TEST(WriterSamples, AllBuild)
{
    for (const char* name : { "ix_adic", "ix_edic", "ix_jdic", "ix_nedic", "ix_kdic", "ix_xdic", "ix_gdic",
             "ix_rudic", "ix_Qdic", "ix_psdic" }) {
        dicwrite::DicSource source;
        std::string bytes, error;
        // A source that does not parse ends the loop, while a failed write is noted and the next
        // sample still tried.
        ASSERT_TRUE(dicwrite::ParseDicSource(
            ReadTextFile(std::string(DIC_SAMPLES) + "/" + name + ".txt"), source, error))
            << name << ": " << error;
        EXPECT_TRUE(dicwrite::WriteDic(source, bytes, error)) << name << ": " << error;
        // WriteDic also accepts a source without records, so the count catches a sample that
        // parses to almost nothing.
        EXPECT_GE(source.records.size(), 20u) << name;
    }
}

} // namespace
