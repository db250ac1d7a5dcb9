// The book pass on generated volumes: what the DTBook, SMIL, NCX and OPF files hold, the
// numbers that tie them together, the contents' navigation points, and the pass's failures.
// Every complete book is also run through the book checker.
#include "DaisyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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
    // Volumes with no records at all are made by passing an empty string.
    return "stream\n" + records;
}

// Three numberings are checked against each other: element ids run on through the group, while
// clip numbers start again in each file, and file numbers start at 1 whatever number the first
// volume bears.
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
        "        <pagenum id=\"dtb00002\" page=\"normal\" "
        "smilref=\"Bindery00001.smil#tcp00002\">1</pagenum>\n"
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
    // The first volume used elements 1 to 4, so this heading is element 5, but it is clip 1 of its
    // own file.
    EXPECT_TRUE(
        Has(second, "<sent id=\"dtb00005\" smilref=\"Bindery00002.smil#tcp00001\">点字 第22巻</sent>"))
        << second;
    EXPECT_TRUE(
        Has(second, "<pagenum id=\"dtb00006\" page=\"normal\" smilref=\"Bindery00002.smil#tcp00002\">2<"));
    const std::string smil = OutFile(u"numbers", u"Bindery00002.smil");
    // The way back: clip 1 of the second SMIL file names element 5 of the second text file, which
    // in turn names that clip.
    EXPECT_TRUE(Has(smil,
        "      <par id=\"tcp00001\">\n"
        "        <text src=\"Bindery00002.xml#dtb00005\" />\n"
        "      </par>\n"))
        << smil;
    const std::string ncx = OutFile(u"numbers", u"Bindery.ncx");
    EXPECT_TRUE(Has(ncx, "<meta name=\"dtb:totalPageCount\" content=\"2\" />"));
    // Play order 4 follows from counting headings and pages together: heading, page, heading,
    // page. The target leads to clip 2 of the second file, the one its pagenum element names.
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

// The heading is number 1 and the {F5} line uses up number 2, so the text line gets 3, both as
// element and as clip. Numbers in a book may therefore have gaps.
TEST(BookPass, ShortLinesTakeANumberAndWriteNothing)
{
    ASSERT_EQ(ConvertGroup(u"short", { Volume("record\ns|{F5}AB{FE}C{0D}") }), 0);
    const std::string text = OutFile(u"short", u"Bindery00001.xml");
    EXPECT_TRUE(Has(text, "<sent id=\"dtb00003\" smilref=\"Bindery00001.smil#tcp00003\">ｳ</sent>")) << text;
    // Looked for in the whole file: the skipped number must not turn up as an id at all.
    EXPECT_FALSE(Has(text, "dtb00002"));
    ExpectValidBook(u"\\flashdisk\\out\\short");
}

TEST(BookPass, BoxLinesRunsAndAmpersandsInTheText)
{
    ASSERT_EQ(ConvertGroup(u"tidy",
                  { "title|A,8&,0B\n" + Volume("record\ns|{FE}PCCCCCC?{0D}A------B{0D}!\\ ,8&,0 N<4{0D}") }),
        0);
    // The box line of eight cells becomes eight blanks, so it still makes a sentence. The six
    // hyphens of the second line shrink to three.
    const std::string text = OutFile(u"tidy", u"Bindery00001.xml");
    EXPECT_TRUE(Has(text, ">        </sent>")) << text; // the box line, blanked
    EXPECT_TRUE(Has(text, ">ｱ---ｲ</sent>")) << text;
    EXPECT_TRUE(Has(text, ">ﾎｼ &amp; ﾂｷ｡</sent>")) << text;
    // The title is escaped both as an attribute value and as element text. The ampersand must be
    // escaped just once: a second pass would give "&amp;amp;" and fail here. Only the beginning of
    // the title is compared.
    EXPECT_TRUE(Has(text, "<meta name=\"dc:Title\" content=\"ｱ&amp;ｲ"));
    EXPECT_TRUE(Has(OutFile(u"tidy", u"Bindery.opf"), "<dc:Title>ｱ&amp;ｲ"));
    ExpectValidBook(u"\\flashdisk\\out\\tidy");
}

} // namespace

namespace {

// The shipped sample book (two volumes, contents, pages, English, "&") as it was checked by
// hand, byte for byte; the templates are the program's own.
TEST(BookPass, TheSampleBookMatchesItsGoldenCopy)
{
    daisy::test::PutSampleBook(u"\\flashdisk\\in\\sample");
    auto job = daisy::test::JobFor(u"\\flashdisk\\in\\sample", u"\\flashdisk\\out\\sample", 0, "bes");
    // The job is made for no volumes and gets its paths here, because the sample's files have
    // names of their own.
    job.inputPaths = { "\\flashdisk\\in\\sample\\hoshi01.bes", "\\flashdisk\\in\\sample\\hoshi02.bes" };
    ASSERT_EQ(daisy::ConvertRudIzIrado(job), 0);
    ExpectValidBook(u"\\flashdisk\\out\\sample");
    const std::string out = DevicePathToHost(u"\\flashdisk\\out\\sample");
    std::vector<std::string> written, golden;
    // The style sheet, resource and DTD files are left out of the comparison, so the golden folder
    // must not hold them either.
    for (const auto& entry : std::filesystem::directory_iterator(out))
        if (entry.path().extension() != ".css" && entry.path().extension() != ".res"
            && entry.path().extension() != ".dtd")
            written.push_back(entry.path().filename().string());
    for (const auto& entry : std::filesystem::directory_iterator(DAISY_GOLDEN_BOOK))
        golden.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(written.begin(), written.end());
    std::sort(golden.begin(), golden.end());
    // Comparing the names first catches a file that is missing as well as one too many, such as a
    // work file left behind.
    ASSERT_EQ(written, golden);
    // Byte for byte, so the output has to be the same on every run, identifier and line ends
    // included. A wanted change to the written files needs a new golden copy.
    for (const std::string& name : golden)
        EXPECT_EQ(tiv::test::ReadHostFile(out + "/" + name),
            tiv::test::ReadHostFile(std::string(DAISY_GOLDEN_BOOK) + "/" + name))
            << name;
}

} // namespace

namespace {

// The labels of the navMap's points, joined by "|".
std::string NavLabels(const std::u16string& name)
{
    const std::string ncx = OutFile(name, u"Bindery.ncx");
    // Page targets hold navLabel elements too, so the search ends where the navMap does; otherwise
    // page numbers would be taken for headings.
    const std::size_t end = ncx.find("</navMap>");
    std::string labels;
    for (std::size_t at = ncx.find("<navLabel>"); at < end; at = ncx.find("<navLabel>", at + 1)) {
        // The 6 skips "<text>" itself, so the label runs from there to the closing tag.
        const std::size_t from = ncx.find("<text>", at) + 6;
        if (!labels.empty()) labels += '|';
        labels += ncx.substr(from, ncx.find("</text>", from) - from);
    }
    return labels;
}

// Pages before a contents title, a contents page whose own page line names a listed page,
// and the body. A contents title is looked for until the volume's sixth page line.
TEST(BookPass, ContentsHeadingsGetNavigationPointsAtTheirPages)
{
    // Two contents pages. The first lists a heading at page #B, the second one at page #AB. The
    // second page is itself numbered #B, so a page number alone does not tell it from the body
    // page that is meant.
    const std::string contents = "record\ns|{FD})%\"\\      #A{FE})%\"\\{0D}U\"\\=L \"\"\"\" #B{0D}\n"
                                 "record\ns|{FD})%\"\\      #B{FE}>DS WE \"\"\"\" #AB{0D}\n";
    // The second heading is set with other blanks here (">D S WE") than in the contents (">DS
    // WE"), and a line of text stands before it, so it must be found by comparing the sentences of
    // its page.
    const std::string body = "record\ns|{FD}      #B{FE}U\"\\=L{0D}A4{0D}\n"
                             "record\ns|{FD}      #AB{FE}A4{0D}>D S WE{0D}\n";
    const std::string page = "record\ns|{FD}      #I{FE}A4{0D}\n";
    std::string fourPages;
    for (int i = 0; i < 4; ++i)
        fourPages += page;
    // These two set the limit. After four pages the contents' page line is the volume's fifth and
    // the title is found; after five it is the sixth and the navMap keeps just the volume heading.
    // Six pages fill a first volume without contents, to show that the count starts again with the
    // next one.
    const std::string fivePages = fourPages + page, sixPages = fivePages + page;
    const struct {
        const char16_t* name;
        std::vector<std::string> volumes;
        const char* labels;
    } rows[] = {
        { u"contents", { Volume(contents + body) }, "点字 第1巻|ﾊｼﾞﾒﾆ|ﾖﾙﾉ ｿﾗ" },
        { u"fifth", { Volume(fourPages + contents + body) }, "点字 第1巻|ﾊｼﾞﾒﾆ|ﾖﾙﾉ ｿﾗ" },
        { u"sixth", { Volume(fivePages + contents + body) }, "点字 第1巻" },
        // Each volume looks for its own contents.
        { u"second", { Volume(sixPages), Volume(contents + body) }, "点字 第1巻|点字 第2巻|ﾊｼﾞﾒﾆ|ﾖﾙﾉ ｿﾗ" },
    };
    std::vector<std::u16string> books;
    // A row's name is also its output folder, so the names must differ for the books to be checked
    // together after the loop.
    for (const auto& row : rows) {
        ASSERT_EQ(ConvertGroup(row.name, row.volumes), 0);
        EXPECT_EQ(NavLabels(row.name), row.labels) << tiv::test::Utf8(row.name);
        books.push_back(u"\\flashdisk\\out\\" + std::u16string(row.name));
    }
    daisy::test::ExpectValidBooks(books);
    // The navigation point of a contents heading names the clip of the first sentence on its
    // page that reads like it, blanks aside.
    EXPECT_TRUE(Has(OutFile(u"contents", u"Bindery.ncx"),
        "        <text>ﾖﾙﾉ ｿﾗ</text>\n      </navLabel>\n      <content src=\"Bindery00001.smil#tcp00012\" "
        "/>"));
}

// Three equal volumes without title, author or page lines, to show which entries come once for
// each volume and which are left out.
TEST(BookPass, PackageAndNavigationFilesFollowTheGroup)
{
    const std::string text = Volume("record\ns|{FE}A4{0D}");
    ASSERT_EQ(ConvertGroup(u"three", { text, text, text }), 0);
    const std::string opf = OutFile(u"three", u"Bindery.opf");
    // The expected text runs from the last text file to the first SMIL file, so it also fixes the
    // order of the manifest: all text files, then the SMIL files.
    EXPECT_TRUE(Has(opf,
        "    <item id=\"xml00003\" href=\"Bindery00003.xml\" media-type=\"application/x-dtbook+xml\" />\n"
        "    <item id=\"sml00001\" href=\"Bindery00001.smil\" media-type=\"application/smil\" />\n"))
        << opf;
    // The spine gives the reading order and names the SMIL files alone, one for each volume.
    EXPECT_TRUE(Has(opf,
        "  <spine>\n    <itemref idref=\"sml00001\" />\n    <itemref idref=\"sml00002\" />\n"
        "    <itemref idref=\"sml00003\" />\n  </spine>\n"));
    // No author: no creator, an empty author text; no page: no page list.
    EXPECT_FALSE(Has(opf, "dc:Creator"));
    EXPECT_TRUE(Has(opf, "<dc:Date>6</dc:Date>"));
    const std::string ncx = OutFile(u"three", u"Bindery.ncx");
    // The two page totals are written as 0 even when there are no pages; it is the page list that
    // is left out.
    EXPECT_TRUE(Has(ncx, "<meta name=\"dtb:totalPageCount\" content=\"0\" />"));
    EXPECT_TRUE(Has(ncx, "<meta name=\"dtb:maxPageNumber\" content=\"0\" />"));
    EXPECT_TRUE(Has(ncx, "  <docAuthor>\n    <text></text>\n  </docAuthor>\n"));
    EXPECT_FALSE(Has(ncx, "pageList"));

    daisy::test::ExpectValidBook(u"\\flashdisk\\out\\three");
}

// An empty volume does not stop the pass: the others are converted and the book is finished, but
// the result tells the caller that a volume is not in it.
TEST(BookPass, AVolumeWithoutALineToShowIsNotWrittenAndTheGroupFails)
{
    const std::string text = Volume("record\ns|{FE}A4{0D}");
    // The rows leave a volume empty in different ways: a lone {F4} line, no record at all, and
    // lines of kinds that are not written, in each of the two formats.
    const struct {
        const char16_t* name;
        std::vector<std::string> volumes;
        const char* format;
        int empty; // the file number of the volume left out
    } rows[] = {
        { u"gap", { text, Volume("record\ns|{F4}AB"), text }, "bes", 2 },
        { u"nobody", { text, Volume(""), text }, "bes", 2 },
        { u"shortbet", { Volume("s|{F5}AB"), text, text }, "bet", 1 },
        { u"shortbes", { text, Volume("record\ns|{F5}AB{F6}C{0D}"), text }, "bes", 2 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(tiv::test::Utf8(row.name));
        ASSERT_EQ(ConvertGroup(row.name, row.volumes, row.format), daisy::kPassEmptyVolume);
        const std::u16string folder = u"\\flashdisk\\out\\" + std::u16string(row.name);
        // The number is made from four zeros and one digit, so the volume left out must be one of
        // the first nine.
        const std::u16string number = u"0000" + std::u16string(1, static_cast<char16_t>(u'0' + row.empty));
        EXPECT_FALSE(DeviceFileExists(folder + u"\\Bindery" + number + u".xml"));
        EXPECT_FALSE(DeviceFileExists(folder + u"\\Bindery" + number + u".smil"));
        // The bare number is looked for, which covers the file names as well as the item ids, in
        // the manifest and in the spine.
        EXPECT_FALSE(Has(OutFile(row.name, u"Bindery.opf"), daisy::test::Narrow(number)));
        // Later volumes do not move up: the third keeps its file number and the number in its
        // heading.
        EXPECT_TRUE(Has(OutFile(row.name, u"Bindery00003.xml"), "点字 第3巻"));
        ExpectValidBook(folder);
    }
    // A page line is enough for a volume of its own.
    ASSERT_EQ(ConvertGroup(u"pageonly", { text, Volume("record\ns|{F5}AB{FD}#B{0D}") }), 0);
    // The volume has no text line, but its heading is written all the same, since the page line
    // counts as a line to show.
    EXPECT_TRUE(Has(OutFile(u"pageonly", u"Bindery00002.xml"), "点字 第2巻"));
    ExpectValidBook(u"\\flashdisk\\out\\pageonly");
}

// The first two books differ only in their folder, which must not enter the identifier. The third
// has the same volumes in the other order, which must change it.
TEST(BookPass, TheSameVolumesGiveTheSameIdentifier)
{
    const std::string one = Volume("record\ns|{FE}A4{0D}"), other = Volume("record\ns|{FE}B4{0D}");
    ASSERT_EQ(ConvertGroup(u"id1", { one, other }), 0);
    ASSERT_EQ(ConvertGroup(u"id2", { one, other }), 0);
    ASSERT_EQ(ConvertGroup(u"id3", { other, one }), 0);
    const auto uid = [](const char16_t* name) {
        const std::string opf = OutFile(name, u"Bindery.opf");
        // 24 is the length of the tag searched for, so the identifier begins right after it.
        const std::size_t at = opf.find("<dc:Identifier id=\"uid\">") + 24;
        return opf.substr(at, opf.find('<', at) - at);
    };
    EXPECT_EQ(uid(u"id1").size(), 64u);
    EXPECT_EQ(uid(u"id1"), uid(u"id2"));
    EXPECT_NE(uid(u"id1"), uid(u"id3"));
    // The SMIL files must carry the identifier of the package file, the second volume's as well as
    // the first's.
    EXPECT_TRUE(
        Has(OutFile(u"id1", u"Bindery00002.smil"), "<meta name=\"dtb:uid\" content=\"" + uid(u"id1")));
}

TEST(BookPass, BooksOfTheBookLibraryConvertInEitherFormat)
{
    // Braille lines are filled up to the width of 12. The five cells of the first get seven
    // blanks, which stand before the next line's text. The seven after "A4 B4" are divided: two
    // stay with the sentence ending there and five make a sentence of blanks.
    const std::string book = "width 12\nlines 3\npage\n|U\"\\=L\n|A4 B4\npage\n|C4\n";
    ASSERT_EQ(ConvertGroup(u"libbes", { book }, "bes"), 0);
    ASSERT_EQ(ConvertGroup(u"libbet", { book }, "bet"), 0);
    auto withoutUid = [](std::string text) {
        // Takes out the rest of the identifier's line, so that the two formats are compared by
        // their text and numbers, whether or not they give the same identifier.
        const std::size_t at = text.find("dtb:uid");
        return text.erase(at, text.find('\n', at) - at);
    };
    const std::string bes = OutFile(u"libbes", u"Bindery00001.xml");
    EXPECT_EQ(withoutUid(OutFile(u"libbet", u"Bindery00001.xml")), withoutUid(bes));
    // Each page's lines are one text line, cut into sentences at ｡ (the blanks that fill the
    // braille lines after the two taken by a sentence are one of their own).
    EXPECT_TRUE(Has(bes,
        ">ﾊｼﾞﾒﾆ       ｱ｡ </sent>\n"
        "          <sent id=\"dtb00004\" smilref=\"Bindery00001.smil#tcp00004\">ｲ｡  </sent>\n"
        "          <sent id=\"dtb00005\" smilref=\"Bindery00001.smil#tcp00005\">     </sent>\n"))
        << bes;
    ExpectValidBook(u"\\flashdisk\\out\\libbet");
}

// True when none of the pass's three work files is left in the book's folder, which must hold
// after a failure too.
bool NoWorkFiles(const std::u16string& name)
{
    for (const char16_t* file : { u"Bindery.nav", u"Bindery.pag", u"Bindery.mkj" })
        if (DeviceFileExists(u"\\flashdisk\\out\\" + name + u"\\" + file)) return false;
    return true;
}

TEST(BookPass, AFailureEndsTheGroupAndLeavesWhatWasWritten)
{
    const std::string text = Volume("record\ns|{FE}A4{0D}");
    // The second volume is missing.
    daisy::test::WriteVolumes(u"\\flashdisk\\in\\missing", { text }, "bes");
    // The job names two volumes while only one was written. The first volume's files stay, but no
    // contents file is made, because the pass ends before it gets that far.
    EXPECT_EQ(daisy::ConvertRudIzIrado(
                  daisy::test::JobFor(u"\\flashdisk\\in\\missing", u"\\flashdisk\\out\\missing", 2, "bes")),
        1);
    EXPECT_TRUE(DeviceFileExists(u"\\flashdisk\\out\\missing\\Bindery00001.xml"));
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\out\\missing\\Bindery.ncx"));
    EXPECT_TRUE(NoWorkFiles(u"missing"));

    // A volume that breaks off in the middle gives 4, not the 1 of a volume that cannot be opened.
    EXPECT_EQ(ConvertGroup(u"cut", { text, text + "\ntruncate bes 1030" }), 4);
    EXPECT_TRUE(NoWorkFiles(u"cut"));

    // No volume gives a line: no book at all.
    EXPECT_EQ(ConvertGroup(u"empty", { Volume("record\ns|{F4}AB"), Volume("") }), daisy::kPassNoText);
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\out\\empty\\Bindery.ncx"));
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\out\\empty\\Bindery.opf"));
    // The style sheet is a copied template, so its absence shows that the templates are not copied
    // for a group without text.
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\out\\empty\\Bindery.css"));
    EXPECT_TRUE(NoWorkFiles(u"empty"));

    // A missing template stops the copying there.
    daisy::test::WriteVolumes(u"\\flashdisk\\in\\templates", { text }, "bes");
    auto job = daisy::test::JobFor(u"\\flashdisk\\in\\templates", u"\\flashdisk\\out\\templates", 1, "bes");
    // The folder gets the style sheet and the DTD but no resource file. As the DTD is there to be
    // copied, its absence from the book shows that the copying ended at the resource file and did
    // not just pass over it.
    daisy::test::PutDeviceFile(u"\\flashdisk\\partial\\RudIzIrado.css", "dtbook { }\n");
    daisy::test::PutDeviceFile(u"\\flashdisk\\partial\\RudIzIrado.dtd", "<!-- -->\n");
    job.templateFolder = "\\flashdisk\\partial";
    EXPECT_EQ(daisy::ConvertRudIzIrado(job), 1);
    EXPECT_EQ(OutFile(u"templates", u"Bindery.css"), "dtbook { }\n");
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\out\\templates\\Bindery.res"));
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\out\\templates\\dtbook-2005-3.dtd"));

    // An output folder that cannot be made.
    daisy::test::PutDeviceFile(u"\\flashdisk\\blocked", "a file");
    // A plain file stands where the parent folder would have to be, so the folder below it cannot
    // be created.
    job.outputFolder = "\\flashdisk\\blocked\\book";
    EXPECT_EQ(daisy::ConvertRudIzIrado(job), 1);
}

} // namespace
