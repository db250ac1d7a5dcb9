/*
 * Tests the two XML readers and CChannelConfig, which turns a configuration into a list of areas
 * and two guide templates. The sample files hold the same two areas in different encodings, so
 * ExpectSampleAreas can check the result of each. A configuration comes from a saved copy, a reply
 * or the built-in table, and the return codes tell a parsed text from an empty one and from one
 * without areas.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChannelConfig.h"
#include "ProgramFilePath.h"
#include "XmlReaders.h"
#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

namespace skytuner {
namespace {

std::string ConfigFile(const char* name)
{
    return tiv::test::ReadHostFile(std::string(SKYTUNER_CORE_TEST_DATA) + "/config/" + name);
}

// ---- The two readers ----

TEST(XmlReaders, ChildTextMatchesWholeNamesWithinTheLimit)
{
    struct Row {
        const char16_t* text;
        const char16_t* tag;
        int limit;
        const char16_t* expected;
    };
    // The limit is an index into the text. With 21, the end of "</data>", the name ends at 8 and
    // the closing tag starts at 10, so "x" is read. With 13 the name ends at 15, and with 4 the
    // closing tag starts at 5, so both give an empty text.
    const Row rows[] = {
        { u"<areakey>130</areakey>", u"areakey", -1, u"130" },
        { u"<areakey>130</areakey>", u"area", -1, u"" }, // "area" is not "areakey"
        { u"<areakey>130</areakey><area>tokyo</area>", u"area", -1, u"tokyo" },
        { u"<area id=\"1\">tokyo</area>", u"area", -1, u"tokyo" }, { u"<r1hls/>", u"r1hls", -1, u"" },
        { u"<r1hls />", u"r1hls", -1, u"" }, { u"<r1hls>cut", u"r1hls", -1, u"" },
        { u"<r1hls", u"r1hls", -1, u"" },
        { u"<a> &amp; spaced </a>", u"a", -1, u" &amp; spaced " }, // no decoding, no trimming
        { u"<data><a>x</a></data><a>y</a>", u"a", 21, u"x" },
        { u"<data></data><a>y</a>", u"a", 13, u"" }, // the name ends beyond the limit
        { u"<a>yy</a>", u"a", 4, u"" }, // the closing tag starts beyond the limit
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetXmlChildText(row.text, row.tag, 0, row.limit), CString(row.expected))
            << CString(row.text) << " / " << CString(row.tag);
}

TEST(XmlReaders, FinderSkipsLongerNamesAndFindsElementsInTurn)
{
    const CString text = u"<database>x</database><data a=\"1\">one</data><data/><data >two</data><data>open";
    int end = 0;
    int at = FindXmlElement(text, u"data", 0, end);
    EXPECT_EQ(text.Mid(at, end - at), CString(u"<data a=\"1\">one</data>"));
    // end goes in by value as the start and comes back by reference, so each search resumes right
    // after the element found before.
    at = FindXmlElement(text, u"data", end, end); // "<data/>" has no blank after the name
    EXPECT_EQ(text.Mid(at, end - at), CString(u"<data >two</data>"));
    // The last element is never closed: its position is still returned, and only end tells that it
    // is incomplete.
    at = FindXmlElement(text, u"data", end, end);
    EXPECT_EQ(text.Mid(at), CString(u"<data>open"));
    EXPECT_EQ(end, -1);
    // One past the "<" of the last element nothing is left to find, so the position is -1 as well.
    EXPECT_EQ(FindXmlElement(text, u"data", at + 1, end), -1);
    EXPECT_EQ(end, -1);
    // The attribute puts a blank after the name, so this self-closing element is found, and end
    // lies right after its "/>".
    const CString closed = u"<data id=\"2\"/>rest";
    EXPECT_EQ(FindXmlElement(closed, u"data", 0, end), 0);
    EXPECT_EQ(end, closed.Find(u"rest"));
}

// ---- The configuration ----

const std::vector<AreaStreams> kExpectedAreas = {
    { u"東京", u"tokyo", u"700", u"130", u"https://127.0.0.1:47443/skytuner/live/r1-130.m3u8",
        u"https://127.0.0.1:47443/skytuner/live/r2.m3u8",
        u"https://127.0.0.1:47443/skytuner/live/fm-130.m3u8" },
    { u"大阪・北", u"", u"", u"270", u"https://127.0.0.1:47443/skytuner/live/r1-270.m3u8",
        u"https://127.0.0.1:47443/skytuner/live/r2.m3u8",
        u"https://127.0.0.1:47443/skytuner/live/fm-270.m3u8" },
};

// Only the second area's display name varies, as one sample spells it with another character. A
// wrong number of areas ends this function before the loop could index past m_areas, but the
// calling test goes on.
void ExpectSampleAreas(const CChannelConfig& config, const char16_t* osakaName)
{
    ASSERT_EQ(config.m_areas.size(), kExpectedAreas.size());
    for (std::size_t i = 0; i < kExpectedAreas.size(); ++i) {
        const AreaStreams& got = config.m_areas[i];
        const AreaStreams& want = kExpectedAreas[i];
        EXPECT_EQ(got.areajp, i == 1 ? CString(osakaName) : want.areajp);
        EXPECT_EQ(got.area, want.area);
        EXPECT_EQ(got.apikey, want.apikey);
        EXPECT_EQ(got.areakey, want.areakey);
        EXPECT_EQ(got.r1hls, want.r1hls);
        EXPECT_EQ(got.r2hls, want.r2hls);
        EXPECT_EQ(got.fmhls, want.fmhls);
    }
    EXPECT_EQ(config.m_strNowUrlTemplate,
        CString(u"http://127.0.0.1:47080/skytuner/guide/r2/pg/now/4/{area}/netradio.json"));
    EXPECT_EQ(config.m_strListUrlTemplate,
        CString(u"http://127.0.0.1:47080/skytuner/guide/r2/pg/list/4/{area}/{service}/[YYYY-MM-DD].json"));
}

// The sample holds a "database" element with area fields, a complete area, one with empty
// "area" and self-closing "apikey", one without "areakey", CDATA addresses and templates.
TEST(ChannelConfig, SavedCopiesDecodeByTheirDeclaredEncoding)
{
    struct Row {
        const char* file;
        const char16_t* osaka;
    };
    const Row rows[] = {
        { "utf8.xml", u"大阪－北" }, // U+2212 read as U+FF0D; the declaration in capitals
        { "iso2022jp.xml", u"大阪・北" }, // encoding='iso-2022-jp', in single quotes
        { "eucjp.xml", u"大阪・北" }, { "shiftjis.xml", u"大阪・北" }, // no declaration: the system code page
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string bytes = ConfigFile(row.file);
        ASSERT_FALSE(bytes.empty());
        CChannelConfig config;
        // The size counts the zero byte that c_str() puts after the data, so a copy handed over
        // with its terminator has to parse too; ATextWithoutAreasKeepsWhatIsInUse passes the same
        // file without it.
        EXPECT_EQ(config.DecodeSavedConfig(bytes.c_str(), bytes.size() + 1), kConfigParsed);
        ExpectSampleAreas(config, row.osaka);
    }
}

// A reply is read as its saved copy will be when it declares its encoding; otherwise as its
// charset gave it.
TEST(ChannelConfig, RepliesReadByTheirDeclarationElseByTheirCharset)
{
    // This text names an area that the sample files do not have, so the areas found tell which of
    // the two arguments was read.
    const CString charsetText = u"<data><areajp>札幌</areajp><areakey>010</areakey><r1hls>a</r1hls>"
                                u"<r2hls>b</r2hls><fmhls>c</fmhls></data>";
    CChannelConfig config;
    EXPECT_EQ(config.ParseConfigReply(ConfigFile("iso2022jp.xml"), charsetText), kConfigParsed);
    ExpectSampleAreas(config, u"大阪・北");
    // With no declaration in the bytes the charset's text is used, and its single area replaces
    // the two of the parse before.
    EXPECT_EQ(config.ParseConfigReply(ConfigFile("shiftjis.xml"), charsetText), kConfigParsed);
    ASSERT_EQ(config.m_areas.size(), 1u);
    EXPECT_EQ(config.m_areas[0].areajp, CString(u"札幌"));
    EXPECT_EQ(config.ParseConfigReply("", CString()), kConfigEmpty);
}

TEST(ChannelConfig, ATextWithoutAreasKeepsWhatIsInUse)
{
    CChannelConfig config;
    const std::string utf8 = ConfigFile("utf8.xml");
    ASSERT_EQ(config.DecodeSavedConfig(utf8.data(), utf8.size()), kConfigParsed);
    // The area has a name but no area code or streams, so it does not count. The template beside
    // it must not be taken over either, or the areas in use would be paired with another guide.
    const CString noArea = u"<skytuner_config><data><areajp>x</areajp></data>"
                           u"<url_program_noa>//other/now</url_program_noa></skytuner_config>";
    EXPECT_EQ(config.ParseConfigXml(noArea), kConfigNoArea);
    EXPECT_EQ(config.ParseConfigXml(CString()), kConfigEmpty);
    // No bytes at all has a code of its own. A lone terminator and a text that begins with a zero
    // byte both decode to an empty text and share the other.
    EXPECT_EQ(config.DecodeSavedConfig(nullptr, 0), kSavedConfigNoBytes);
    EXPECT_EQ(config.DecodeSavedConfig("", 1), kSavedConfigEmptyText);
    EXPECT_EQ(config.DecodeSavedConfig("\0<data>", 7), kSavedConfigEmptyText);
    // The five calls above have changed neither the areas nor the templates that utf8.xml set.
    ExpectSampleAreas(config, u"大阪－北");
}

TEST(ChannelConfig, EncodingSniffStaysWithinTheText)
{
    // Declarations cut short at the end of the text, and one whose name lies past its ">".
    for (const char* text : { "<?xml encoding=", "<?xml encoding='utf", "<?xml", "<?xml encoding=\"euc-jp\"",
             "<?xml ?><data encoding=\"utf-8\">" }) {
        CChannelConfig config;
        // strlen leaves out the terminator, so the size given ends right where the declaration is
        // cut. kConfigNoArea rather than an error for empty text shows that the bytes were still
        // decoded and searched for areas.
        EXPECT_EQ(config.DecodeSavedConfig(text, std::strlen(text)), kConfigNoArea) << text;
    }
}

TEST(ChannelConfig, SavedCopyInTheProgramFolder)
{
    const std::u16string path = GetProgramFilePath(kSavedConfigName).str();
    CChannelConfig config;
    // The steps go from no file to an empty one to a full one on a single config object, so the
    // check for empty areas has to come before the copy that loads.
    DeleteFileW(path.c_str());
    EXPECT_FALSE(config.LoadSavedConfig());
    ASSERT_TRUE(ReplaceDeviceFile(path, ""));
    EXPECT_FALSE(config.LoadSavedConfig());
    EXPECT_TRUE(config.m_areas.empty());
    ASSERT_TRUE(ReplaceDeviceFile(path, ConfigFile("eucjp.xml")));
    EXPECT_TRUE(config.LoadSavedConfig());
    ExpectSampleAreas(config, u"大阪・北");
}

TEST(ChannelConfig, BuiltInAreasTakeTheDeploymentsAddresses)
{
    CChannelConfig config;
    // The addresses come from the settings file, so they are compared with each other and with the
    // area codes instead of with fixed texts.
    config.UseBuiltIn(LoadServiceSettings());
    const char16_t* names[] = { u"札幌", u"仙台", u"東京", u"名古屋", u"大阪", u"広島", u"松山", u"福岡" };
    ASSERT_EQ(config.m_areas.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const AreaStreams& area = config.m_areas[i];
        EXPECT_EQ(area.areajp, CString(names[i]));
        EXPECT_TRUE(area.area.IsEmpty() && area.apikey.IsEmpty());
        // There is one R2HLS key for all areas, while the other two stations have a key for each
        // row.
        EXPECT_EQ(area.r2hls, config.m_areas[0].r2hls);
        EXPECT_NE(area.r1hls, area.fmhls);
        // Find gives -1 for a code that is not there, so a table row matched with another row's
        // key shows here: row 2 must have "130" in its address.
        EXPECT_NE(area.r1hls.Find(area.areakey), -1) << "the sample site names its streams by area code";
    }
    EXPECT_EQ(config.m_areas[2].areakey, CString(u"130"));
    EXPECT_NE(config.m_areas[0].r1hls, config.m_areas[1].r1hls);
    const CString guide = LoadServiceSettings().guideBase;
    EXPECT_EQ(guide.Left(7), CString(u"http://"));
    // The path is added to the base as it stands, so this holds only while GUIDE_BASE has no slash
    // at its end, which the template would drop.
    EXPECT_EQ(config.m_strNowUrlTemplate, guide + u"/r2/pg/now/4/{area}/netradio.json");
    EXPECT_EQ(config.m_strListUrlTemplate, guide + u"/r2/pg/list/4/{area}/{service}/[YYYY-MM-DD].json");
}

} // namespace
} // namespace skytuner
