// Connecting to the route site: the first field once the start page is read, the close
// after a start page that cannot be loaded, and the keys that act while a request runs.
#include "TransitTestSupport.h"

namespace {

using namespace transittest;

class Startup : public TransitTest { };

TEST_F(Startup, ConnectsThenShowsTheFirstField)
{
    Start();
    const Lines lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "braille: 接続中");
    EXPECT_TRUE(Has(lines, "speech: 接続中"));
    EXPECT_TRUE(Has(lines, "speech: 出発駅 ")) << testing::PrintToString(lines);
    EXPECT_EQ(Frame().ScreenId, 0);
    EXPECT_EQ(Frame().FocusItem, 0);
    EXPECT_EQ(CurrentName(), u"eki1");
    EXPECT_EQ(Frame().PageCharset, u"");
    // The request names no accepted types.
    EXPECT_EQ(LastRequest().Header("Accept"), "");
    EXPECT_EQ(LastRequest().target, "/transit/index.html");
}

TEST_F(Startup, AStartPageThatCannotBeLoadedClosesTheProgram)
{
    ASSERT_TRUE(SetStartPage(u"http://127.0.0.1:1/transit/"));
    ASSERT_TRUE(h.Start(app, u"Transit"));
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 20000));
    EXPECT_TRUE(Has(ConsoleLines(), "speech: ネットワークに接続できません"));
}

// A certificate the device does not trust fails like any other error: no second try.
TEST_F(Startup, AnUntrustedCertificateIsAFailure)
{
    ASSERT_TRUE(SetStartPage(s_sites->Https().WideUrl("/transit/")));
    const std::size_t before = s_sites->Https().Requests().size();
    ASSERT_TRUE(h.Start(app, u"Transit"));
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 20000));
    EXPECT_TRUE(Has(ConsoleLines(), "speech: ネットワークに接続できません"));
    EXPECT_EQ(s_sites->Https().Requests().size(), before);
}

TEST_F(Startup, OnlyTheCloseKeysActWhileConnecting)
{
    ASSERT_TRUE(SetStartPage(WideUrl("/transit/stall")));
    ASSERT_TRUE(h.Start(app, u"Transit"));
    ASSERT_TRUE(Frame().RequestRunning());
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("sp+4-5 sp+1-2 ent sp+2-3-4 sp+1-3-4 sp"));
    h.Pump();
    EXPECT_TRUE(ConsoleLines().empty()) << testing::PrintToString(ConsoleLines());
    EXPECT_TRUE(Running());
    // 218 closes at once: the request is cancelled and its worker awaited.
    ASSERT_TRUE(h.Keys("sp+1-3-5-6"));
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
}

TEST_F(Startup, EnterZClosesWhileConnecting)
{
    ASSERT_TRUE(SetStartPage(WideUrl("/transit/stall")));
    ASSERT_TRUE(h.Start(app, u"Transit"));
    ASSERT_TRUE(h.Keys("ent+1-3-5-6"));
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
}

// A page without the form, or one whose body is not kept as text, leaves the form empty:
// the focus stays on the close button and the field keys beep.
TEST_F(Startup, APageWithoutTheFormKeepsTheCloseButton)
{
    for (const char* page : { "noform.html", "xhtml.html" }) {
        SCOPED_TRACE(page);
        Start(page);
        EXPECT_TRUE(Frame().SearchForm.Fields.empty());
        EXPECT_EQ(Frame().FocusItem, 1);
        Lines lines = After("sp+4-5");
        EXPECT_EQ(Frame().FocusItem, 1);
        lines = After("sp+2-3-4");
        EXPECT_TRUE(Has(lines, "speech: 出発地が記入されていません")) << testing::PrintToString(lines);
        h.Close();
    }
}

TEST_F(Startup, MenuCloseEntryEndsTheProgram)
{
    Start();
    Lines lines = After("sp+1-3-4");
    EXPECT_EQ(Frame().InputLayer, 0);
    EXPECT_TRUE(Has(lines, "speech: ファイル")) << testing::PrintToString(lines);
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().InputLayer, 1);
    h.Keys("sp+1-3-4 ent ent");
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000)) << testing::PrintToString(ConsoleLines());
}

} // namespace
