// The date screen and the programme lists of a day: the volume halved and restored, paging
// through the stations with the programme on air carried from one list to the next, details
// and text entry, failures, and the keys while the lists load.
#include "SkytunerTestSupport.h"

namespace {

using namespace skytunertest;

constexpr const char* kListPath = "/skytuner/guide/r2/pg/list/4/130/netradio/2026-04-01.json";

class ProgramLists : public SkytunerTest { };

TEST_F(ProgramLists, PagedThroughTheStationsWithTheTimeOnAirCarriedAcross)
{
    WriteSettings("VOLUME=7\n");
    Start(); // 10:00
    Keys("ent");
    h.ClearTranscript();
    Keys("sp+1-2-3-4");
    EXPECT_EQ(Media(), Lines { "media: volume -490" }) << "half of 7, rounded down";
    EXPECT_EQ(Spoken(), Lines { "年 2026" });
    h.ClearTranscript();
    NewRequests();
    Keys("ent");
    EXPECT_EQ(NewRequests(), std::vector<std::string> { kListPath });
    EXPECT_EQ(Spoken(), (Lines { "番組表を取得中", "第1放送 09:00 午前の音楽" })) << "the programme at 10:00";

    struct Step {
        const char* keys;
        const char* spoken; // the last thing said
    };
    const Step steps[] = {
        { "sp+4 sp+4 sp+4 sp+4 sp+4 sp+4 sp+4", "21:00 夜のニュース" },
        { "sp+4-5", "第2放送 20:00 語学講座　フランス語" }, // the last one at or before 21:00
        { "sp+4-5", "FM放送 20:45 ジャズの時間" },
        { "sp+4-5", "閉じる" },
        { "sp+4-5", "第1放送 21:00 夜のニュース" },
        { "sp+1-2", "閉じる" },
        { "sp+1-2", "FM放送 20:45 ジャズの時間" },
        { "sp+1-2 sp+1-2", "第1放送 21:00 夜のニュース" },
        { "ent", "詳細: 一日の出来事をまとめてお伝えします。" },
        { "sp+4-5", "閉じる" },
        { "sp+4-5", "詳細: 一日の出来事をまとめてお伝えします。" },
    };
    for (const Step& step : steps)
        EXPECT_EQ(LastSaid(step.keys), step.spoken) << step.keys;
    // Text entry on the details: a letter stays in it, the exit key reaches the edit as "n".
    Keys("bs+1-4");
    EXPECT_TRUE(Frame().m_bTextEntry);
    Keys("1-2");
    EXPECT_TRUE(Frame().m_bTextEntry);
    Keys("sp+1-3-5-6");
    EXPECT_FALSE(Frame().m_bTextEntry);
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupDetail);

    h.ClearTranscript();
    Keys("sp+1-5");
    EXPECT_EQ(Spoken(), Lines { "第1放送 21:00 夜のニュース" });
    Keys("bs+1-4");
    EXPECT_FALSE(Frame().m_bTextEntry) << "on a list the key is the list's";
    h.ClearTranscript();
    Keys("sp+1-3-5-6");
    EXPECT_EQ(Media(), Lines { "media: volume -210" });
    EXPECT_EQ(Spoken(), Lines { "放送局: 第1放送" });
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
}

TEST_F(ProgramLists, FailuresAreRetriedTwiceAndAReplyWithoutListsKeepsTheDay)
{
    struct Case {
        const char* why;
        int status; // the server's answer: its status, or 200 with this content type
        std::optional<std::string> contentType; // none: the route's own
        int requests;
        Lines spoken;
        int keyGroup;
    };
    const Case cases[] = {
        { "a server error each time", 500, {}, 3,
            { "番組表を取得中", "番組表が取得できませんでした", "放送局: 第1放送" },
            CMainFrame::GroupStation },
        // The gzip body read as text is no JSON.
        { "no lists in the reply", 0, "text/plain", 1, { "番組表を取得中", "番組表が取得できませんでした" },
            CMainFrame::GroupDate },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        samplesites::SetRouteOverride(kListPath, { .status = c.status, .contentType = c.contentType });
        Start();
        Keys("ent sp+1-2-3-4");
        h.ClearTranscript();
        NewRequests();
        Keys("ent");
        EXPECT_EQ(static_cast<int>(NewRequests().size()), c.requests);
        EXPECT_EQ(Spoken(), c.spoken);
        EXPECT_EQ(Frame().m_nKeyGroup, c.keyGroup);
        EXPECT_EQ(Media().size(), c.keyGroup == CMainFrame::GroupDate ? 0u : 1u)
            << "the volume back on leaving";
    }
}

TEST_F(ProgramLists, WhileTheListsLoadOnlyTheTwoCloseKeysActAndBothClose)
{
    samplesites::SetRouteOverride(kListPath, { .stallMs = 20000 });
    for (const char* closeKey : { "sp+1-3-5-6", "ent+1-3-5-6" }) {
        SCOPED_TRACE(closeKey);
        Start();
        Keys("ent sp+1-2-3-4");
        h.Keys("ent");
        ASSERT_EQ(Frame().m_nRequestKind, CMainFrame::RequestProgramLists);
        ASSERT_FALSE(Frame().m_bKeysAllowed);
        h.ClearTranscript();
        h.Keys("sp+4-5 sp+1-3-4 ent sp+up 1-2 sp+1-5");
        EXPECT_TRUE(h.Transcript().empty()) << "no key acted, none beeped";
        EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListYear);
        h.Keys(closeKey);
        h.Pump();
        EXPECT_FALSE(Running()) << "closing cancels the download and waits for it";
    }
}

} // namespace
