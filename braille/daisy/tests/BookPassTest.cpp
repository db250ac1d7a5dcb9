// The book pass on generated volumes: what the DTBook, SMIL, NCX and OPF files hold, the
// numbers that tie them together, the contents' navigation points, and the pass's failures.
// Every complete book is also run through the book checker.
#include "DaisyTestSupport.h"

#include <gtest/gtest.h>

namespace {

using daisy::test::ConvertGroup;
using daisy::test::DeviceFileExists;
using daisy::test::ExpectValidBook;
using daisy::test::OutFile;

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A volume of converter-form records.
std::string Volume(const std::string& records)
{
    return "stream\n" + records;
}

TEST(BookPass, ElementsClipsAndPagesTieTheVolumesOfAGroupTogether)
{
    // Volume 21: a page line, a text line of two sentences; volume 22: a page line and a text.
    ASSERT_EQ(ConvertGroup(u"numbers",
                  {
                      Volume("record\ns|{FD}#A{FE}A4 B4{0D}"),
                      Volume("record\ns|{FD}#B{FE}C4{0D}"),
                  },
                  "bes", 21),
        0);
    const std::string first = OutFile(u"numbers", u"Bindery00001.xml");
    EXPECT_TRUE(Has(first,
        "      <level1>\n"
        "        <h1>\n"
        "          <sent id=\"dtb00001\" smilref=\"Bindery00001.smil#tcp00001\">点字 第21巻</sent>\n"
        "        </h1>\n"
        "        <pagenum id=\"dtb00002\" page=\"normal\" smilref=\"Bindery00001.smil#tcp00002\">1</pagenum>\n"
        "        <p>\n"
        "          <sent id=\"dtb00003\" smilref=\"Bindery00001.smil#tcp00003\">ｱ｡ </sent>\n"
        "          <sent id=\"dtb00004\" smilref=\"Bindery00001.smil#tcp00004\">ｲ｡</sent>\n"
        "        </p>\n"
        "      </level1>\n"
        "    </bodymatter>\n"
        "  </book>\n"
        "</dtbook>\n"))
        << first;
    const std::string second = OutFile(u"numbers", u"Bindery00002.xml");
    EXPECT_TRUE(Has(second, "<sent id=\"dtb00005\" smilref=\"Bindery00002.smil#tcp00001\">点字 第22巻</sent>"))
        << second;
    EXPECT_TRUE(Has(second, "<pagenum id=\"dtb00006\" page=\"normal\" smilref=\"Bindery00002.smil#tcp00002\">2<"));
    const std::string smil = OutFile(u"numbers", u"Bindery00002.smil");
    EXPECT_TRUE(Has(smil,
        "      <par id=\"tcp00001\">\n"
        "        <text src=\"Bindery00002.xml#dtb00005\" />\n"
        "      </par>\n"))
        << smil;
    const std::string ncx = OutFile(u"numbers", u"Bindery.ncx");
    EXPECT_TRUE(Has(ncx, "<meta name=\"dtb:totalPageCount\" content=\"2\" />"));
    EXPECT_TRUE(Has(ncx,
        "    <pageTarget id=\"nav00004\" type=\"normal\" class=\"normal\" playOrder=\"4\" value=\"2\">\n"
        "      <navLabel>\n"
        "        <text>2</text>\n"
        "      </navLabel>\n"
        "      <content src=\"Bindery00002.smil#tcp00002\" />\n"
        "    </pageTarget>\n"))
        << ncx;
    ExpectValidBook(u"\\flashdisk\\out\\numbers");
}

TEST(BookPass, ShortLinesTakeANumberAndWriteNothing)
{
    ASSERT_EQ(ConvertGroup(u"short", { Volume("record\ns|{F5}AB{FE}C{0D}") }), 0);
    const std::string text = OutFile(u"short", u"Bindery00001.xml");
    EXPECT_TRUE(Has(text, "<sent id=\"dtb00003\" smilref=\"Bindery00001.smil#tcp00003\">ｳ</sent>")) << text;
    EXPECT_FALSE(Has(text, "dtb00002"));
    ExpectValidBook(u"\\flashdisk\\out\\short");
}

TEST(BookPass, BoxLinesRunsAndAmpersandsInTheText)
{
    ASSERT_EQ(ConvertGroup(u"tidy",
                  { "title|A,8&,0B\n"
                    + Volume("record\ns|{FE}PCCCCCC?{0D}A------B{0D}!\\ ,8&,0 N<4{0D}") }),
        0);
    const std::string text = OutFile(u"tidy", u"Bindery00001.xml");
    EXPECT_TRUE(Has(text, ">        </sent>")) << text; // the box line, blanked
    EXPECT_TRUE(Has(text, ">ｱ---ｲ</sent>")) << text;
    EXPECT_TRUE(Has(text, ">ﾎｼ &amp; ﾂｷ｡</sent>")) << text;
    EXPECT_TRUE(Has(text, "<meta name=\"dc:Title\" content=\"ｱ&amp;ｲ"));
    EXPECT_TRUE(Has(OutFile(u"tidy", u"Bindery.opf"), "<dc:Title>ｱ&amp;ｲ"));
    ExpectValidBook(u"\\flashdisk\\out\\tidy");
}

} // namespace
