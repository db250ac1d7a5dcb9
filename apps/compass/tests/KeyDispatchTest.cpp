// Who gets a key: the menu and its commands, the screen's handler and the focused control, the
// prompt, the routing keys; and the small screens 28 to 30.
#include "CompassTestSupport.h"

#include "PairedDevices.h"

#include "codepage.h"
#include "winfile.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

// Key names of the roles.
constexpr const char* kExit = "sp+1-3-5-6"; // 218
// Each number is a sum of one bit a key: space is 16, the dots 1 to 6 are 8, 4, 2, 32, 64 and 128.
// So space with dots 1 and 5 gives 16 + 8 + 64 = 88. Enter adds 256, backspace 1, which makes the
// 41 and 458 used further down.
constexpr const char* kBack = "sp+1-5"; // 88
constexpr const char* kNext = "sp+4-5"; // 112
constexpr const char* kPrevious = "sp+1-2"; // 28

// The defaulted comparison lets a whole vector of these be checked at once, so a missing call, an
// extra one or a wrong order fails the same expectation.
struct HandledKey {
    int screen;
    UINT key;
    bool operator==(const HandledKey&) const = default;
};

// These tests need the program already running. What has to be in place before the start, such as
// stored devices, needs the other fixture below, which leaves Start() to the test.
class KeyDispatchTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
    }

    // Every screen's handler replaced by one that notes the key and takes it.
    void RecordHandlers()
    {
        // The screen number is captured by value, so each lambda keeps the index of its own slot.
        // What it notes is the slot that was called, which need not be the screen in ScreenId. The
        // lambdas write to the fixture's vector, so the frame may not call them after the fixture
        // is gone.
        for (int screen = 0; screen < ScreenCount; ++screen)
            Frame().ScreenHandlers[screen] = [this, screen](CMainFrame&, UINT key, LPARAM) {
                handled.push_back({ screen, key });
                return 1;
            };
    }

    // A menu of one command, opened and chosen with enter.
    void ChooseMenuCommand(UINT id)
    {
        // The layer is set by hand because the menu is filled here and not opened with its key;
        // without it enter would go to the screen. The transcript is cleared after DoModal(), so
        // what the opening says does not count in the tests. A failed ASSERT leaves just this
        // helper and the test goes on.
        CMainFrame& frame = Frame();
        frame.InputLayer = LayerMenu;
        frame.Menu->InitPrompt();
        frame.Menu->AddMenu(nullptr, id, 38, 0, u"s^^");
        frame.Menu->DoModal();
        h.ClearTranscript();
        ASSERT_TRUE(h.Keys("ent"));
    }

    // Fills the list directly, without the screen's own refresh. The text of an item is its index,
    // so the spoken text alone tells which item is selected.
    void ShowList(int screen, int view, int count, int selection)
    {
        CStringArray items;
        for (int i = 0; i < count; ++i) {
            CString item;
            item.Format(u"%d", i);
            items.Add(item);
        }
        Frame().ScreenId = screen;
        Frame().ViewKind = view;
        Frame().ShowList(u"項目", items, selection);
    }

    std::vector<HandledKey> handled;
};

// A step of ten stops at the ends of the list: with 5 items, 2 + 10 is cut to 4 and 3 - 10 to 0.
// With 30 items there is room, and 3 becomes 13 and 25 becomes 15. The last case has the plain
// step of one beside it, 2 to 3.
TEST_F(KeyDispatchTest, ListsMoveTenItemsAtATime)
{
    struct Case {
        int count;
        int from;
        const char* key;
        int to;
    };
    for (const Case c : { Case { 5, 2, "sp+down", 4 }, Case { 5, 3, "sp+up", 0 },
             Case { 30, 3, "sp+down", 13 }, Case { 30, 25, "sp+up", 15 }, Case { 5, 2, "sp+4", 3 } }) {
        SCOPED_TRACE(c.key);
        ShowList(ScreenRoutePoints, ViewRoutePoints, c.count, c.from);
        h.ClearTranscript();
        ASSERT_TRUE(h.Keys(c.key));
        EXPECT_EQ(Frame().List->GetCurSel(), c.to);
        EXPECT_EQ(Spoken(), Texts { std::to_string(c.to) }) << "the item, without the label";
    }
}

// A chosen command arrives at a screen handler as a key, and both the screen and the view decide
// about it. Command 72 is key 138 in each case listed, but goes to the virtual walk's handler from
// the crossing text and to the main screen's from the crossing links. A command that does not fit
// the current screen reaches no handler.
TEST_F(KeyDispatchTest, MenuCommandsBecomeTheKeysOfTheirScreen)
{
    // The recording handlers do nothing else with a key, so no case changes the screen or view for
    // the next one.
    RecordHandlers();
    struct Case {
        const char* name;
        int screen;
        int view;
        UINT id;
        std::optional<HandledKey> reached;
    };
    const Case cases[] = {
        { "a main command", ScreenMain, ViewMainStatus, 2, HandledKey { ScreenMain, 330 } },
        { "one of a group", ScreenMain, ViewMainStatus, 92, HandledKey { ScreenMain, 218 } },
        { "U-turn at a crossing", ScreenVirtualWalking, ViewCrossingText, 72,
            HandledKey { ScreenVirtualWalking, 138 } },
        { "right turn at a crossing", ScreenVirtualWalking, ViewCrossingText, 81,
            HandledKey { ScreenVirtualWalking, 136 } },
        { "U-turn off the crossing text", ScreenVirtualWalking, ViewCrossingLinks, 72,
            HandledKey { ScreenMain, 138 } },
        { "a turn off the crossing text", ScreenVirtualWalking, ViewCrossingLinks, 80, std::nullopt },
        { "U-turn on the main screen", ScreenMain, ViewMainStatus, 72, HandledKey { ScreenMain, 138 } },
        { "a map command", ScreenCurrentMap, ViewBrailleMap, 1211, HandledKey { ScreenCurrentMap, 8192 } },
        { "the display mode on the point map", ScreenPointMap, ViewBrailleMap, 1894,
            HandledKey { ScreenPointMap, 42 } },
        { "the point map's mode not on the current map", ScreenCurrentMap, ViewBrailleMap, 1894,
            std::nullopt },
        { "no road switch on the route map", ScreenRouteMap, ViewBrailleMap, 1870, std::nullopt },
        { "a main command on a map", ScreenCurrentMap, ViewBrailleMap, 2, std::nullopt },
        { "a map command on the main screen", ScreenMain, ViewMainStatus, 1211, std::nullopt },
        { "an unknown command", ScreenMain, ViewMainStatus, 999, std::nullopt },
    };
    // Screen and view are set before the menu opens, as the command is judged by them: 1894
    // becomes key 42 on the point map and nothing on the current map. An empty optional is
    // compared as an empty vector, so such a case fails on any handler call. The layer has to be
    // back at the screen even then.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame().ScreenId = c.screen;
        Frame().ViewKind = c.view;
        handled.clear();
        ChooseMenuCommand(c.id);
        EXPECT_EQ(Frame().InputLayer, LayerScreen);
        EXPECT_EQ(handled, c.reached ? std::vector<HandledKey> { *c.reached } : std::vector<HandledKey> {});
    }
}

// Two ways out of the menu, the exit key and the back key, and two kinds of screen beneath it.
// Whichever screen is returned to speaks, since the user has just heard menu items and needs to
// know the place again.
TEST_F(KeyDispatchTest, LeavingTheMenuWithoutAChoice)
{
    CMainFrame& frame = Frame();
    // Screen 5 is refreshed; its status text is not touched.
    frame.ScreenId = ScreenKeywordSearchSetup;
    frame.ViewKind = ViewSearchMethods;
    // A marker text: it has to survive the first half and be emptied by the return to the main
    // screen in the second.
    frame.MainStatusText = u"前の状態";
    frame.InputLayer = LayerMenu;
    frame.Menu->InitPrompt();
    // The menu gets one command so that there is something to leave without choosing.
    frame.Menu->AddMenu(nullptr, 2, 38, 0, u"s^^");
    frame.Menu->DoModal();
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys(kExit));
    EXPECT_EQ(frame.InputLayer, LayerScreen);
    EXPECT_EQ(Spoken(), Texts { "検索方法 ローカル" });
    EXPECT_EQ(frame.MainStatusText, CString(u"前の状態"));

    // The main screen says its mode.
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    frame.WalkerMapUse = 1;
    frame.InputLayer = LayerMenu;
    // Opened again without refilling; this half is about the screen below and not about the menu's
    // content.
    frame.Menu->DoModal();
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys(kBack));
    EXPECT_EQ(Spoken(), Texts { "GPSモード, 歩行者ナビモード" });
    EXPECT_TRUE(frame.MainStatusText.IsEmpty());
}

// Started away from the main screen on purpose: an ordinary main command such as 2 is dropped on a
// map, while 6 has to work here too. The frame is gone after the key, so a reference taken before
// it must not be used and the pointer is asked from the app again.
TEST_F(KeyDispatchTest, MenuCommandSixClosesFromAnyScreen)
{
    Frame().ScreenId = ScreenGpsInfo;
    Frame().ViewKind = ViewGpsInfoLine;
    ChooseMenuCommand(6);
    EXPECT_EQ(app.Frame(), nullptr);
    EXPECT_EQ(Spoken().back(), "終了");
}

// The list is built as start, via points, destination, with the points, their keep handles and
// their kinds in arrays that share one index. Here index 1 carries handle 7 of the via point and
// index 2 handle 9 and kind 2 of the destination. A point whose first text is empty is shown by
// its second, as with 駅; the via point has both and shows the first.
TEST_F(KeyDispatchTest, TheRoutePointsCommandListsThePointsInUse)
{
    CMainFrame& frame = Frame();
    frame.RouteStart = PlacePoint { u"", u"駅", 35.1, 139.1 };
    frame.RouteViaPoints.Add(PlacePoint { u"本町一丁目", u"本町", 35.2, 139.2 });
    frame.RouteViaKeeps.Add(7);
    frame.RouteDestination = PlacePoint { u"", u"公園", 35.3, 139.3 };
    frame.RouteDestinationKeep = 9;
    // Set from the beginning, so that the count of 3 below also shows that the virtual destination
    // stays out of the normal list.
    frame.VirtualRouteDestination = PlacePoint { u"", u"港", 35.4, 139.4 };

    frame.ScreenId = ScreenMain;
    ChooseMenuCommand(56);
    EXPECT_EQ(frame.ScreenId, ScreenRoutePoints);
    EXPECT_EQ(frame.ViewKind, ViewRoutePoints);
    EXPECT_EQ(frame.PreviousScreenId, ScreenMain);
    ASSERT_EQ(frame.FormRoutePoints.GetSize(), 3);
    EXPECT_EQ(frame.FormRouteKeepHandles[1], 7);
    EXPECT_EQ(frame.FormRouteKeepHandles[2], 9);
    EXPECT_EQ(frame.FormRoutePointKinds[2], 2);
    EXPECT_EQ(Spoken(), Texts { "地点 駅 (出発地)" });
    EXPECT_EQ(frame.List->GetText(1), CString(u"本町一丁目 (通過地点)"));

    // In the virtual mode the virtual set; a start at 0, 0 is no point.
    frame.VirtualMode = 1;
    // The first choice moved the frame to the route points, so the command has to be given from
    // the main screen again. No virtual start was set, which leaves the destination as the single
    // entry.
    frame.ScreenId = ScreenMain;
    ChooseMenuCommand(56);
    ASSERT_EQ(frame.FormRoutePoints.GetSize(), 1);
    EXPECT_EQ(Spoken(), Texts { "地点 港 (目的地)" });
}

// The order of the dispatch: a screen's handler that takes the key ends it, otherwise the control
// of the current view gets it. The beep count separates two silent-looking results: a list refused
// while a search starts beeps once, a view without a control gives no sign at all.
TEST_F(KeyDispatchTest, AScreenKeyGoesToTheHandlerThenTheFocusedControl)
{
    CMainFrame& frame = Frame();
    RecordHandlers();
    frame.ScreenHandlers[ScreenRoutePoints] = nullptr; // no handler: the list takes the keys
    struct Case {
        const char* name;
        int screen;
        int view;
        const char* keys;
        std::vector<HandledKey> handled;
        Texts spoken;
        int beeps;
    };
    const Case cases[] = {
        { "the handler first", ScreenGpsInfo, ViewGpsInfoLine, "ent", { { ScreenGpsInfo, 256 } }, {}, 0 },
        { "a button reads itself again", ScreenRoutePoints, ViewDetailCloseButton, "sp+1-2-3-5", {},
            { "閉じる" }, 0 },
        { "the result list while a search starts", ScreenNearSearchStart, ViewFacilityList, "sp+4", {}, {},
            1 },
        { "the order list while a search starts", ScreenLandmarkSearchStart, ViewFacilityOrder, "sp+4", {},
            {}, 1 },
        { "a view without a control", ScreenRoutePoints, ViewUseHighway, "sp+4", {}, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two search screens must have no handler either, or the recording one would take the
        // key before the list's refusal could be seen. Setting them again in each round changes
        // nothing.
        frame.ScreenHandlers[ScreenNearSearchStart] = nullptr;
        frame.ScreenHandlers[ScreenLandmarkSearchStart] = nullptr;
        frame.ScreenId = c.screen;
        frame.ViewKind = c.view;
        handled.clear();
        h.ClearTranscript();
        ASSERT_TRUE(h.Keys(c.keys));
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(Spoken(), c.spoken);
        EXPECT_EQ(Beeps(), c.beeps);
    }
}

// Three states that come before the normal path of a key, tested on one edit field whose text
// carries on from step to step: empty while the search runs, then n, then na, and still na after
// the web request has swallowed its keys.
TEST_F(KeyDispatchTest, BusySearchesWebRequestsAndEditInput)
{
    CMainFrame& frame = Frame();
    frame.ScreenId = ScreenRoutePoints; // no handler yet
    frame.ViewKind = ViewKeyword;
    frame.ShowEditField(u"検索ワード", u"", 0);

    // A manual search running: every key is refused.
    frame.PendingSearchFlags = 1;
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("1"));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(frame.Edit->GetText().IsEmpty());
    // Has to be cleared again, as the keys below would be refused as well.
    frame.PendingSearchFlags = 0;

    // Key 41 starts the edit input; 218 reaches the edit as 106 (the letter n) and ends it.
    ASSERT_TRUE(h.Keys("bs+1-4"));
    EXPECT_EQ(frame.EditInputMode, 1);
    EXPECT_TRUE(frame.Edit->IsDirectEntry());
    // Given to the control itself and not through h.Keys(), so the frame's dispatch has no part in
    // it.
    frame.Edit->OnBrailleKey(KeyEndEdit); // leave the edit's own direct entry: a plain field
    // 106 is 8 + 2 + 32 + 64, the dots 1, 3, 4 and 5, which are the braille letter n. That is why
    // an n appears in the text.
    ASSERT_TRUE(h.Keys(kExit));
    EXPECT_EQ(frame.EditInputMode, 0);
    EXPECT_EQ(frame.Edit->GetText(), CString(u"n"));
    frame.EditInputMode = 1;
    // Dot 1 is the letter a and is appended to the n; the enter after it ends the mode and adds
    // nothing to the text.
    ASSERT_TRUE(h.Keys("1 ent"));
    EXPECT_EQ(frame.EditInputMode, 0) << "enter ends it too";
    EXPECT_EQ(frame.Edit->GetText(), CString(u"na"));

    // During a web request keys are dropped silently; 458 closes the program. The request goes
    // to a port that takes the connection and never answers.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 in the zeroed address, so the system picks a free one, and getsockname()
    // below reads it back for the URL.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Connections are completed by the system from the backlog. As accept() is not called, the
    // client is connected but gets no answer, and the request stays open for the rest of the test.
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    frame.WebSession = std::make_unique<CHttpSession>(frame.m_hWnd, CMainFrame::s_winInetEndThreadMessage,
        CString(MbToWide(url, CP_UTF8)), 0, nullptr, 0, 0, 0);
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("ent 1"));
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(frame.Edit->GetText(), CString(u"na"));
    ASSERT_TRUE(h.Keys("ent+1-3-5-6"));
    EXPECT_EQ(app.Frame(), nullptr);
    // Closed last: closing the listener earlier would reset the waiting connection and end the
    // request during the checks.
    close(listener);
}

// The four purposes run one after another on one frame, and their order shows in the result: 2
// moves the virtual position to the GPS at 35.61, then 3 takes it back to the start at 35.62. The
// values set first differ from the expected defaults, so each reset can be seen.
TEST_F(KeyDispatchTest, PromptAnswers)
{
    CMainFrame& frame = Frame();
    frame.CurrentNavData.Gps = { 35.61, 139.71, 8.0, 0 };
    frame.VwDataCopy.StartLatitude = 35.62;
    frame.VwDataCopy.StartLongitude = 139.72;
    frame.NearSearchSetup.range = 300;
    frame.NearSearchSetup.categoryBits = 5;
    frame.NearSearchSetup.limit = 7;
    frame.NearSearchSetup.genreCodes[1] = u"0101";
    frame.NearSearchSetup.placeGroup = 3;
    frame.NearSearchSetup.searchType = 2;
    frame.NearSearchSetup.keyword = u"駅";
    frame.NearSearchSetup.sortType = 0;

    struct Case {
        int purpose;
        const char* said;
    };
    for (const Case c :
        { Case { 1, "デッドレコニング位置をGPSに同期しました" }, Case { 2, "仮想位置をGPSに同期しました" },
            Case { 3, "移動前の位置に戻りました" }, Case { 4, "検索設定を初期化しました" } }) {
        SCOPED_TRACE(c.purpose);
        frame.InputLayer = LayerPrompt;
        frame.PromptPurpose = c.purpose;
        frame.Prompt->SetPrompt(u"よろしいですか？", 1, 0);
        h.ClearTranscript();
        // The dots 1, 3, 4, 5 and 6 are the braille letter y, for yes; the loop at the end uses 1,
        // 3, 4 and 5, the letter n.
        ASSERT_TRUE(h.Keys("1-3-4-5-6"));
        EXPECT_EQ(Spoken().at(0), c.said);
        EXPECT_EQ(frame.InputLayer, LayerScreen);
    }
    // The data is read back from the navigation library and not from the frame, so this checks
    // that answer 1 handed over the GPS position together with its accuracy of 8.0.
    NavData nav {};
    NVE_GetData(&nav);
    EXPECT_DOUBLE_EQ(nav.InitialPosition.Latitude, 35.61);
    EXPECT_DOUBLE_EQ(nav.InitialPosition.Accuracy, 8.0);
    VwData walk {};
    NVE_GetVWData(&walk);
    EXPECT_DOUBLE_EQ(walk.Latitude, 35.62) << "back to the start, after the sync to the GPS";
    const SearchCondition& near = frame.NearSearchSetup;
    // 0x81F4 is 0x8000 + 500.
    EXPECT_EQ(near.range, 0x81F4);
    EXPECT_EQ(near.categoryBits, -1);
    EXPECT_EQ(near.limit, 100);
    EXPECT_TRUE(near.genreCodes[1].IsEmpty());
    EXPECT_EQ(near.placeGroup, -1);
    EXPECT_EQ(near.placeType, -1);
    EXPECT_EQ(near.osmCategory, -1);
    EXPECT_EQ(near.searchType, 0);
    EXPECT_EQ(near.sortType, 1) << "nearest first";
    EXPECT_EQ(near.keyword, CString(u"駅")) << "the keyword is not part of the near search";

    // "No" and a close do nothing but return to the screen.
    for (const char* key : { "1-3-4-5", kExit }) {
        frame.InputLayer = LayerPrompt;
        frame.PromptPurpose = 4;
        // The yes above has left 100 here. With 7 put back, a reset that ran in spite of the
        // answer would show as 100.
        frame.NearSearchSetup.limit = 7;
        frame.Prompt->SetPrompt(u"よろしいですか？", 1, 0);
        ASSERT_TRUE(h.Keys(key));
        EXPECT_EQ(frame.InputLayer, LayerScreen);
        EXPECT_EQ(frame.NearSearchSetup.limit, 7) << key;
    }
}

// What a routing key does depends on the screen and view: on the braille map the cell number
// counts, on a list or button any cell reads the current item, and on the main status line the key
// is refused.
TEST_F(KeyDispatchTest, RoutingKeysByLayerAndView)
{
    CMainFrame& frame = Frame();
    // The braille map: a cell beyond the row beeps; a new cell starts at its first item.
    frame.ScreenId = ScreenPointMap;
    frame.ViewKind = ViewBrailleMap;
    // Start values that neither key produces, so both an unwanted and a missing change would be
    // noticed. Cell 31 has to leave -10 as it is; cell 5 has to replace it and put the item index
    // back from 3 to 1.
    frame.PointMapState.statusCode = -10;
    frame.PointMapState.itemIndex = 3;
    h.ClearTranscript();
    h.Route(31);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(frame.PointMapState.statusCode, -10);
    // The transcript is not cleared before this key, so the beep count below is the sum: one for
    // cell 31 and one for the empty cell 5.
    h.Route(5);
    EXPECT_EQ(frame.PointMapState.statusCode, 5);
    EXPECT_EQ(frame.PointMapState.itemIndex, 1) << "read from its first item";
    EXPECT_EQ(Beeps(), 2) << "an empty cell";
    EXPECT_EQ(frame.CurrentMapState.statusCode, -1) << "another map's state";

    // A list and a button read their item; in the menu layer the menu takes it.
    ShowList(ScreenRoutePoints, ViewRoutePoints, 3, 1);
    h.ClearTranscript();
    // Item 1 is selected and cell 2 is pressed; the answer is still 1, because the cell does not
    // choose an item.
    h.Route(2);
    EXPECT_EQ(Spoken(), Texts { "1" });
    frame.ViewKind = ViewSetButton;
    h.ClearTranscript();
    h.Route(2);
    EXPECT_EQ(Spoken(), Texts { "設定" });

    // The main screen's status line holds no text to route into: the key is refused and the
    // display keeps the last message.
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    frame.Announce(u"内蔵コンパスを起動しました", -1, -1, FALSE);
    h.ClearTranscript();
    h.Route(3);
    EXPECT_EQ(Beeps(), 1);
    // Nothing was written since the transcript was cleared, which is how the kept message is seen
    // here.
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Spoken().empty());
}

// The list's selection has to outlive a walk through the focus ring. The choice is stored while
// the list still has the focus and is used to select the same line on the way back.
TEST_F(KeyDispatchTest, TheRouteSearchResultScreen)
{
    CMainFrame& frame = Frame();
    frame.RouteGuidanceList.Add(u"直進です");
    frame.RouteGuidanceList.Add(u"右折です");
    frame.ScreenId = ScreenRouteResult;
    frame.ViewKind = ViewRouteResult;
    frame.RefreshScreen();
    ASSERT_TRUE(h.Keys("sp+4"));
    EXPECT_EQ(frame.List->GetCurSel(), 1);
    ASSERT_TRUE(h.Keys(kNext));
    EXPECT_EQ(frame.RouteResultChoice, 1) << "stored before the focus moved";
    EXPECT_EQ(frame.ViewKind, ViewCloseButton);
    ASSERT_TRUE(h.Keys(kPrevious));
    EXPECT_EQ(frame.ViewKind, ViewRouteResult);
    EXPECT_EQ(frame.List->GetCurSel(), 1);
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("ent"));
    EXPECT_EQ(Beeps(), 1) << "enter on the list";
    // Two keys in one string: the first moves to the close button, the second presses it. Enter on
    // the list itself is refused just above, so the move is needed.
    ASSERT_TRUE(h.Keys(kNext + std::string(" ent")));
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.ViewKind, ViewMainStatus);
    EXPECT_EQ(Spoken().back(), "閉じる");
}

// The lines are read one at a time through GpsInfoLineIndex instead of a list control. Stepping
// past either end keeps the index and beeps.
TEST_F(KeyDispatchTest, TheGpsInformationScreen)
{
    CMainFrame& frame = Frame();
    for (const char16_t* line : { u"測位:3D", u"衛星数:8", u"HDOP:0.9" })
        frame.GpsInfoLines.Add(line);
    frame.GpsInfoLineIndex = 0;
    frame.ScreenId = ScreenGpsInfo;
    frame.ViewKind = ViewGpsInfoLine;
    struct Step {
        const char* keys;
        int line;
        int beeps;
        Texts spoken;
    };
    const Step steps[] = {
        { "sp+1", 0, 1, {} }, // at the first line
        { "down", 1, 0, { "衛星数:8 " } }, { "sp+4-5-6", 2, 0, { "HDOP:0.9 " } },
        { "sp+4", 2, 1, {} }, // at the last line
        { "sp+1-2-3", 0, 0, { "測位:3D " } }, { "ent", 0, 0, {} }, // enter on a line does nothing
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        h.ClearTranscript();
        ASSERT_TRUE(h.Keys(step.keys));
        EXPECT_EQ(frame.GpsInfoLineIndex, step.line);
        EXPECT_EQ(Beeps(), step.beeps);
        EXPECT_EQ(Spoken(), step.spoken);
    }
    ASSERT_TRUE(h.Keys(kPrevious));
    EXPECT_EQ(frame.ViewKind, ViewCloseButton);
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("ent"));
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(Spoken().front(), "閉じる");

    // A line index outside the lines shows nothing.
    frame.ScreenId = ScreenGpsInfo;
    frame.ViewKind = ViewGpsInfoLine;
    // There are three lines, so 5 lies beyond them; the refresh must cope with such an index and
    // not read a line with it.
    frame.GpsInfoLineIndex = 5;
    h.ClearTranscript();
    frame.RefreshScreen();
    EXPECT_TRUE(Spoken().empty());
}

// For the choice of a receiver at the start. It does not start the program in SetUp(), because the
// stored devices have to be written first.
class DeviceChoiceTest : public CompassTest {
protected:
    void StartOnTheChoice()
    {
        // Set before Start(), as it is part of what brings the program up on the device choice;
        // the ASSERT after the start confirms that it did. Failing there ends this helper but not
        // the calling test.
        NVE_SetUseGPS(0);
        Start();
        ASSERT_EQ(Frame().ScreenId, ScreenDeviceChoice);
        h.ClearTranscript();
    }
};

TEST_F(DeviceChoiceTest, TheSecondDeviceIsChosenAndPositioningStartsWithIt)
{
    serialgps::test::WriteDevice("00000000000a", "trusted=dword:1;name=sz:GPS-A");
    serialgps::test::WriteDevice("00000000000b", "trusted=dword:1;name=sz:GPS-B");
    StartOnTheChoice();
    CMainFrame& frame = Frame();
    // The focus ring: list, 設定, キャンセル; backwards the other way.
    for (const auto& [key, view] : std::vector<std::pair<const char*, int>> { { kNext, ViewSetButton },
             { kNext, ViewCancelButton }, { kNext, ViewDeviceList }, { kPrevious, ViewCancelButton },
             { kPrevious, ViewSetButton }, { kPrevious, ViewDeviceList } }) {
        // Six steps, three forward and three back, lead round the ring and end on the list again,
        // which the down key below relies on.
        ASSERT_TRUE(h.Keys(key));
        EXPECT_EQ(frame.ViewKind, view) << key;
    }
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("down"));
    EXPECT_EQ(Spoken(), Texts { "GPS-B" });
    ASSERT_TRUE(h.Keys("ent"));
    // The transcript still begins with the GPS-B spoken by the down key, so the messages of the
    // enter start at index 1. Enter on the list is enough; the 設定 button need not be visited.
    const Texts spoken = Spoken();
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken[1], "設定しました");
    EXPECT_EQ(spoken[2], "センサ起動中");
    EXPECT_EQ(frame.BtDeviceName, CString(u"GPS-B"));
    // The name has to reach the settings file as well as the frame, else the choice would be lost
    // with the program.
    EXPECT_NE(ReadSettings().find("BT_DEVNAME=GPS-B\n"), std::string::npos);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.ViewKind, ViewMainStatus);
    EXPECT_TRUE(frame.PositioningRunning);
}

// Cancelling refuses the choice but not the positioning: it starts without a chosen name, and the
// program goes on to the main screen.
TEST_F(DeviceChoiceTest, ACancelKeepsTheNameAndStartsPositioning)
{
    serialgps::test::WriteDevice("00000000000a", "trusted=dword:1;name=sz:GPS-A");
    StartOnTheChoice();
    ASSERT_TRUE(h.Keys(kBack));
    EXPECT_EQ(Spoken().front(), "キャンセル");
    EXPECT_TRUE(Frame().BtDeviceName.IsEmpty());
    EXPECT_TRUE(Frame().PositioningRunning);
    EXPECT_EQ(Frame().ScreenId, ScreenMain);
}

TEST_F(DeviceChoiceTest, AnEmptyListSetsNothing)
{
    // A normal start, with the choice screen then set by hand, since no device is stored here. The
    // selection 0 therefore points at no entry; the enter is confirmed in speech and goes on to
    // positioning, but may not overwrite the old name.
    Start();
    Quiet();
    CMainFrame& frame = Frame();
    frame.BtDeviceName = u"前の受信機";
    frame.ScreenId = ScreenDeviceChoice;
    frame.ViewKind = ViewDeviceList;
    frame.ListSelection = 0;
    frame.RefreshScreen();
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("ent"));
    EXPECT_EQ(Spoken().front(), "設定しました");
    EXPECT_EQ(frame.BtDeviceName, CString(u"前の受信機"));
    EXPECT_TRUE(frame.PositioningRunning);
}

} // namespace

} // namespace compass::test
