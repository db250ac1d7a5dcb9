// English grade 2 and grade 1 against liblouis's back-translation with the same tables
// (tests/data/liblouis.tsv: translator, braille ASCII, our text, and liblouis's text where the
// two differ on purpose).
#include "EnglishPassages.h"

#include "tivlouis.h"
#include "tivtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace daisy {
namespace {

// Translates one passage with the translator the table row names; an unknown name gives an empty
// text. The result is copied into a string because the sink writes into the local buffer.
std::string Ours(const std::string& translator, const std::string& braille)
{
    char buffer[4096];
    TextSink out(buffer, sizeof buffer);
    int open = 0;
    if (translator == "grade2") TranslateEnglishGrade2(braille, out);
    if (translator == "grade1") TranslateEnglishGrade1(braille, out);
    if (translator == "code") TranslateCodePassage(braille, out, open);
    return std::string(out.View());
}

// Takes the rows of the given translators and hands their braille to liblouis in one run. Results
// are matched by position, so both lists are filled together and the counts must agree before any
// indexing.
void CompareWithLiblouis(const std::string& table, const std::vector<std::string>& translators)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> braille;
    for (auto& row : tiv::test::ReadCaseTable(std::string(DAISY_TEST_DATA) + "/liblouis.tsv")) {
        ASSERT_GE(row.size(), 3u) << row[0];
        if (std::find(translators.begin(), translators.end(), row[0]) == translators.end()) continue;
        braille.push_back(row[1]);
        rows.push_back(std::move(row));
    }
    ASSERT_FALSE(rows.empty());
    const auto louis = tiv::test::LouTranslate("--backward en-us-brf.dis," + table, braille, true);
    ASSERT_EQ(louis.size(), rows.size()) << "lou_translate did not run";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Ours(rows[i][0], rows[i][1]), rows[i][2]) << rows[i][1];
        // A fourth column holds liblouis's text where it differs on purpose; otherwise both must
        // give the third.
        EXPECT_EQ(louis[i], rows[i].size() > 3 ? rows[i][3] : rows[i][2]) << rows[i][1] << " by liblouis";
    }
}

TEST(Liblouis, Grade2)
{
    // Code passages are compared under the grade 2 table too, though our side uses a separate
    // translator for them.
    CompareWithLiblouis("en-us-g2.ctb", { "grade2", "code" });
}

TEST(Liblouis, Grade1)
{
    CompareWithLiblouis("en-us-g1.ctb", { "grade1" });
}

} // namespace
} // namespace daisy
