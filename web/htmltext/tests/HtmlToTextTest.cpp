// The converter on small pages (tests/data/pages) against their golden element dumps, made
// and reviewed with tools/htmldump ("htmldump --utf8 PAGE.html", "--text" for .text files).
#include "ElementDump.h"
#include "HtmlText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kPages = std::string(WEB_HTMLTEXT_TEST_DATA) + "/pages";

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as stored, since the dumps are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Fixtures()
{
    std::vector<std::string> names;
    // The .dump files lie in the same directory and are passed over here.
    for (const auto& entry : std::filesystem::directory_iterator(kPages))
        if (entry.path().extension() == ".html" || entry.path().extension() == ".text")
            names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order; sorting keeps the test order the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenPage : public testing::TestWithParam<std::string> { };

TEST_P(GoldenPage, GivesItsGoldenElements)
{
    std::filesystem::path page = kPages / GetParam();
    // Pages are stored as UTF-8, but the converter is given Shift-JIS, so the conversion comes
    // first.
    std::string text = Utf8ToShiftJis(ReadFile(page));
    if (page.extension() == ".text")
        TextToElements(text.c_str());
    else
        HtmlToText(text.c_str());
    std::filesystem::path golden = page;
    // Only the extension is swapped: x.html is checked against x.dump. An x.text beside it would
    // use the same dump, so stems must be unique across both kinds.
    golden.replace_extension(".dump");
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    EXPECT_EQ(DumpElements(), ReadFile(golden));
    HtmlFreeElements();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, GoldenPage, testing::ValuesIn(Fixtures()), [](const testing::TestParamInfo<std::string>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "a-b.html"
        // becomes "a_b_html". The names must also be unique: files that differ only in punctuation
        // would clash.
        std::string name = info.param;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(HtmlToText, ReplacesThePreviousPageAndFreesOnNull)
{
    HtmlToText("<title>T</title><base href=\"b/\">a<br>b");
    EXPECT_EQ(HtmlGetElementCount(), 3);
    EXPECT_STREQ(HtmlGetTitle(), "T");
    EXPECT_STREQ(HtmlGetBaseUrl(), "b/");
    // Passing null drops the current page: the checks below expect the element list, the title and
    // the base URL all to be gone.
    EXPECT_EQ(HtmlToText(nullptr), nullptr);
    EXPECT_EQ(HtmlGetElementCount(), 0);
    EXPECT_EQ(HtmlGetTitle(), nullptr);
    EXPECT_EQ(HtmlGetBaseUrl(), nullptr);
    EXPECT_EQ(HtmlToText(""), nullptr);
    // Puts an element in the list first, so the null call to TextToElements has something to
    // clear. Both converters fill the same list.
    HtmlToText("x");
    EXPECT_EQ(TextToElements(nullptr), nullptr);
    EXPECT_EQ(HtmlGetElementCount(), 0);
    // The list is already empty here, and freeing it twice more must do no harm.
    HtmlFreeElements();
    HtmlFreeElements();
}

TEST(HtmlToText, ElementsByIndexAreTheListInOrder)
{
    PageElement* head = HtmlToText("a<br>b<br>c<br>d");
    ASSERT_EQ(HtmlGetElementCount(), 4);
    EXPECT_EQ(HtmlGetElements(), head);
    EXPECT_EQ(HtmlGetElement(0), head);
    // A negative index gives the head, while an index equal to the count gives null; loops by
    // index rely on the second.
    EXPECT_EQ(HtmlGetElement(-5), head);
    EXPECT_EQ(HtmlGetElement(4), nullptr);
    const PageElement* e = head;
    for (int i = 0; i < 4; ++i, e = e->next) {
        EXPECT_EQ(HtmlGetElement(i), e);
        EXPECT_EQ(e->prev, i ? HtmlGetElement(i - 1) : nullptr);
        // Each <br> starts a new element, so element i begins with letter i of "abcd": element 2
        // with 'c'.
        EXPECT_EQ(e->text[0], "abcd"[i]);
    }
    HtmlFreeElements();
    // After the free, a lookup by index must not hand back a pointer to a released element.
    EXPECT_EQ(HtmlGetElement(0), nullptr);
}

// Tags cut by the end of the page end the page; nothing past the zero is read (the fuzz
// target checks the same on any bytes).
TEST(HtmlToText, TagsWithoutTheirEnd)
{
    // A count of 0 goes with a null lastText, as there is then no last element to compare.
    struct Case {
        const char* page;
        int count;
        const char* lastText;
    } cases[] = {
        { "text<b", 1, "text" },
        { "text<A href=x>link", 2, "link" }, // no "</A": an ordinary tag
        { "text<A href=x>link</A", 3, "link" }, // the link, then no "</A>": its text again
        { "a<!-- open", 1, "a" },
        { "a<script>x", 2, "x" }, // no "</SCRIPT>": an ordinary tag
        { "a<TITLE>t", 2, "t" },
        { "a<H1", 1, "a" },
        { "a</H1", 1, "a" },
        { "a<SELECT", 1, "a" },
        { "<", 0, nullptr },
    };
    for (const Case& c : cases) {
        std::string page = c.page;
        HtmlToText(page.c_str());
        // Must be an ASSERT: with a wrong count the lookup of the last element below could give
        // null, which is then dereferenced.
        ASSERT_EQ(HtmlGetElementCount(), c.count) << c.page;
        if (c.lastText) {
            EXPECT_STREQ(HtmlGetElement(c.count - 1)->text, c.lastText) << c.page;
        }
    }
    HtmlFreeElements();
}

} // namespace
