// The views on the controls: the refresh by ViewKind with its builders and lists, the composed
// lists and the landmark page keys, and the controls' values read back.
#include "CompassTestSupport.h"

#include "tivtest.h"

#include <functional>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;
using FrameSetup = std::function<void(CMainFrame&)>;

std::string Utf8(const CString& text)
{
    return tiv::test::Utf8(text.GetString());
}

// Rows are read back through the control, so a test compares what the list really holds and not
// the arrays it was built from. An empty list gives an empty vector.
Texts ListItems(const CTivListboxCtrl& list)
{
    Texts items;
    for (int i = 0; i < list.GetCount(); ++i)
        items.push_back(Utf8(list.GetText(i)));
    return items;
}

// The tests write state straight into the main frame's public fields, trigger one step, and then
// read the controls and the transcript. Menus and keys are bypassed except where a test presses
// keys itself. Nothing here resets the frame between the cases of one test, so a field set by one
// case is still set in the next.
class ScreenViewsTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
    }

    // Puts the frame on a screen and view directly, lets the caller add the state that view reads,
    // and refreshes once. InputLayer is left alone, so a test that wants the refresh held back
    // sets it before calling.
    void Show(int screen, int view, const FrameSetup& setup = nullptr)
    {
        CMainFrame& frame = Frame();
        frame.ScreenId = screen;
        frame.ViewKind = view;
        // The default argument makes an empty std::function, and calling an empty one throws, so
        // it is tested first.
        if (setup) setup(frame);
        // Clearing between the set-up and the refresh means Spoken() afterwards holds only what
        // this refresh said.
        h.ClearTranscript();
        frame.RefreshScreen();
    }

    // Landmark i is named L000, L001 and so on. Order 0 lists the landmarks as added and order 1
    // lists them backwards. The order entries count from 0 on each call while the records are
    // appended, so the entries match the records only if the landmark list was empty before.
    void AddLandmarks(int count)
    {
        CMainFrame& frame = Frame();
        for (int i = 0; i < count; ++i) {
            UserPoi landmark;
            landmark.name.Format(u"L%03d", i);
            landmark.latitude = 35.0 + i * 0.001;
            landmark.longitude = 139.0;
            frame.UserLandmarks.Records.Add(landmark);
            frame.LandmarkOrderIndex[0].Add(static_cast<uint16_t>(i));
            // With count 4 this order reads 3, 2, 1, 0, so landmark 1 is at row 1 in order 0 and
            // at row 2 in order 1. With 120 landmarks its first row is L119.
            frame.LandmarkOrderIndex[1].Add(static_cast<uint16_t>(count - 1 - i));
        }
    }

    // A city table of two regions: 日本 with two prefectures, and another region.
    void FillCityTable()
    {
        // The region is named by the table's own constant because the level below it is labelled
        // differently for this region: 都道府県 here, 国 elsewhere.
        CityRegion japan { CCityLocationTable::kJapan, {} };
        japan.countries.Add(CityCountry { u"東京都", {} });
        // Only the first prefecture gets cities. 大阪府 and フランス stay without cities, and the test
        // for a country of no cities relies on the former.
        japan.countries[0].cities.Add(NamedPoint { u"みどり野市", 35.7, 139.7 });
        japan.countries[0].cities.Add(NamedPoint { u"八王子市", 35.66, 139.32 });
        japan.countries.Add(CityCountry { u"大阪府", {} });
        CityRegion europe { u"ヨーロッパ", {} };
        europe.countries.Add(CityCountry { u"フランス", {} });
        CMainFrame& frame = Frame();
        // Emptying the table first makes the two regions rows 0 and 1, the numbers the tests put
        // in CityChoice.
        frame.CityLocations.Regions.RemoveAll();
        frame.CityLocations.Regions.Add(japan);
        frame.CityLocations.Regions.Add(europe);
    }
};

// One refresh per row fills the edit control, and the row states the expected label, text, control
// number and flags. To add a view, add a row whose set-up writes each field that the view reads.
TEST_F(ScreenViewsTest, EditViewsByViewKind)
{
    struct Case {
        const char* name;
        int screen;
        int view;
        FrameSetup setup;
        const char16_t* label;
        const char16_t* text;
        int control;
        bool readOnly;
        bool ascii;
        bool multiLine;
        // An empty list means the speech of this row is not compared. It does not mean that
        // silence is expected.
        Texts spoken;
    };
    const Case cases[] = {
        { "the found address", ScreenFullAddress, ViewAddressResult,
            [](CMainFrame& f) { f.CurrentPoint.name = u"本町1丁目"; }, u"住所検索結果", u"本町1丁目", 4, true,
            false, false, { "住所検索結果 本町1丁目" } },
        { "the current position", ScreenCurrentPosition, ViewCurrentPosition,
            [](CMainFrame& f) { f.CurrentPoint.name = u"駅前"; }, u"現在地", u"駅前", 4, true, false, false,
            { "現在地 駅前" } },
        { "the crossing", ScreenVirtualWalking, ViewCrossingText,
            [](CMainFrame& f) { f.CrossingText = u"Ｔ字路"; }, u"", u"Ｔ字路", 4, true, false, false,
            { "Ｔ字路" } },
        { "the detail, said as one line", ScreenFullAddress, ViewDetail,
            // the announcement after the view leaves the edit at control 4
            [](CMainFrame& f) { f.DetailText = u"本町\r\n駅前"; }, u"詳細", u"本町\r\n駅前", 4, true, false,
            true, { "詳細 本町 駅前" } },
        { "a landmark's name", ScreenLandmarkEdit, ViewLandmarkName,
            [](CMainFrame& f) { f.EditedLandmark.name = u"公園"; }, u"名前", u"公園", 4, false, false, false,
            { "名前 公園" } },
        { "a landmark's description: its first line", ScreenLandmarkEdit, ViewLandmarkDescription,
            [](CMainFrame& f) { f.EditedLandmark.description = u"入口\r\n北側"; }, u"詳細", u"入口\r\n北側",
            7, false, false, true, { "入口" } },
        { "the search radius", ScreenKeywordSearchSetup, ViewSearchRadius,
            [](CMainFrame& f) { f.EditRange = 750; }, u"検索半径", u"750", 6, false, true, false,
            { "検索半径 750" } },
        { "the phone's address", ScreenPhoneAddress, ViewPhoneAddress,
            [](CMainFrame& f) { f.PhoneAddressEditText = u"192.168.0.2"; }, u"IP", u"192.168.0.2", 6, false,
            true, false, { "IP 192.168.0.2" } },
        { "the third address level", ScreenLevelAddress, ViewAddressLevelField + 2,
            [](CMainFrame& f) { f.AddressLevelFilter[2] = u"本"; }, u"町・大字:", u"本", 4, false, false,
            false, { "町・大字: 本" } },
        { "walking speed correction chosen", ScreenWalkingSettings, ViewSpeedCorrection,
            [](CMainFrame& f) { f.FormCorrectionKind = 0; }, u"歩行補正モード:", u"歩行速度", 15, true, false,
            false, { "歩行補正モード: 歩行速度 選択" } },
        { "stride correction not chosen", ScreenWalkingSettings, ViewStrideCorrection,
            [](CMainFrame& f) { f.FormCorrectionKind = 0; }, u"歩行補正モード:", u"歩幅", 16, true, false,
            false, { "歩行補正モード: 歩幅 未選択" } },
        { "all categories while some are on", ScreenCategorySettings, ViewCategoryItem,
            [](CMainFrame& f) {
                // A cursor of -1 stands for the row that switches the categories together. Mask 5
                // has bits 0 and 2 set, so something is on and the button offers to clear.
                f.FormCategoryCursor = -1;
                f.FormCategoryMask = 5;
            },
            u"すべてのカテゴリのチェックをはずす", u"ボタン", 11, true, false, false,
            { "すべてのカテゴリのチェックをはずす ボタン" } },
        { "all categories while none is on, in a search set-up", ScreenKeywordSearchSetup, ViewCategoryItem,
            [](CMainFrame& f) {
                // The search set-up screens keep their own cursor and bits in the Edit fields.
                // FormCategoryMask is given all bits on purpose: if the view read that mask here,
                // the label would offer to clear instead of to check.
                f.EditCategoryCursor = -1;
                f.EditCategoryBits = 0;
                f.FormCategoryMask = -1;
            },
            u"すべてのカテゴリをチェックする", u"ボタン", 11, true, false, false, {} },
        { "one category", ScreenNearSearchResults, ViewCategoryItem,
            [](CMainFrame& f) {
                // The cursor is also the bit number: cursor 2 looks at bit 1 << 2 = 4, which is
                // set, so the category reads オン.
                f.EditCategoryCursor = 2;
                f.EditCategoryBits = 4;
            },
            u"宿泊:", u"オン", 11, true, false, false, { "宿泊: オン" } },
        { "sixteen points on", ScreenSensorSettings, ViewSixteenPoints,
            [](CMainFrame& f) { f.FormSixteenPoint = 1; }, u" ", u"16方位読み", 1, true, false, false,
            { " 16方位読み チェックあり" } },
        { "highways off", ScreenRouteSettings, ViewUseHighway,
            [](CMainFrame& f) { f.FormRouteSettings.UseHighway = 0; }, u"高速道路を使用する:", u"オフ", 11,
            true, false, false, {} },
        { "automatic re-search on", ScreenRouteSettings, ViewAutoReroute,
            [](CMainFrame& f) { f.FormAutoReroute = 20; }, u"自動再検索:", u"オン", 11, true, false, false,
            {} },
        { "a GPS information line", ScreenGpsInfo, ViewGpsInfoLine,
            [](CMainFrame& f) {
                // The list is emptied first so that index 0 is the line added here. In this view
                // the line becomes the label and the edit text stays empty.
                f.GpsInfoLines.RemoveAll();
                f.GpsInfoLines.Add(u"衛星数:8");
                f.GpsInfoLineIndex = 0;
            },
            u"衛星数:8", u"", 11, true, false, false, {} },
        { "360 degrees off", ScreenDisplaySettings, ViewHeading360,
            [](CMainFrame& f) { f.FormHeading360 = 0; }, u" ", u"360度方位情報表示", 2, true, false, false,
            {} },
    };
    // The same frame serves each row in turn, so a row must not count on a default that an earlier
    // row may have changed. The trace puts the row's name in a failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.screen, c.view, c.setup);
        const CTivEdit& edit = *Frame().Edit;
        EXPECT_EQ(edit.GetLabel(), CString(c.label));
        EXPECT_EQ(edit.GetText(), CString(c.text));
        EXPECT_EQ(edit.GetControl(), c.control);
        EXPECT_EQ(edit.IsReadOnly(), c.readOnly);
        EXPECT_EQ(edit.IsAsciiOnly(), c.ascii);
        EXPECT_EQ(edit.IsMultiLine(), c.multiLine);
        if (!c.spoken.empty()) {
            EXPECT_EQ(Spoken(), c.spoken);
        }
    }
}

// The row is shown by a direct call, not by a refresh, once with a text to say and once with an
// empty one. The cells, the display text and the edit's state must be the same both times; only
// the speech differs.
TEST_F(ScreenViewsTest, ABrailleMapRow)
{
    CMainFrame& frame = Frame();
    for (const char16_t* spoken : { u"点字マップ:施設のみ", u"" }) {
        h.ClearTranscript();
        frame.ShowBrailleMapRow(u"点字マップ", u"⠀⠁⠀⠿", spoken);
        // Shown() must hold the cells themselves, while GetDisplayText() below gives the caption
        // passed as the first argument.
        EXPECT_EQ(Shown(), Texts { "⠀⠁⠀⠿" });
        // *spoken is the first character, which is zero for the empty string. In that case nothing
        // at all is said, not even the caption or the cells.
        EXPECT_EQ(Spoken(), *spoken ? Texts { Utf8(spoken) } : Texts {});
        EXPECT_EQ(frame.Edit->GetDisplayText(), CString(u"点字マップ"));
        EXPECT_TRUE(frame.Edit->IsDisplayOn());
        EXPECT_TRUE(frame.Edit->IsReadOnly());
        EXPECT_EQ(frame.Edit->GetControl(), 4);
    }
}

// The steps share one status text and depend on their order. The first Show sets it, the second
// must leave it alone, the third says and empties it, and the fourth refreshes with it empty.
TEST_F(ScreenViewsTest, TheMainStatusIsSaidOnceAndOnlyInTheScreenLayer)
{
    CMainFrame& frame = Frame();
    // Elsewhere than on the main screen nothing is said.
    Show(ScreenKeywordSearchSetup, ViewMainStatus, [](CMainFrame& f) { f.MainStatusText = u"GPSモード"; });
    EXPECT_TRUE(Spoken().empty());

    // While the menu (or the prompt) is open nothing is drawn; the next refresh in the screen
    // layer says the text and empties it.
    frame.InputLayer = LayerMenu;
    // No set-up is passed, so the text from the first step is still waiting. The check on
    // MainStatusText below shows that the menu only delays the text and does not lose it.
    Show(ScreenMain, ViewMainStatus);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(frame.MainStatusText, CString(u"GPSモード"));
    frame.InputLayer = LayerScreen;
    Show(ScreenMain, ViewMainStatus);
    EXPECT_EQ(Spoken(), Texts { "GPSモード" });
    EXPECT_TRUE(frame.MainStatusText.IsEmpty());

    // An empty status still counts as an announcement: throttled texts wait a second.
    h.Advance(2000);
    // The clock was moved on by two seconds to let the hold from the earlier announcement run out.
    // Without this assertion, the later check that texts are held back could pass because of that
    // earlier announcement.
    ASSERT_FALSE(frame.ThrottledTextsHeldBack());
    Show(ScreenMain, ViewMainStatus);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_TRUE(frame.ThrottledTextsHeldBack());
    // A return value of 0 is what a throttled text gives while it is held back.
    EXPECT_EQ(frame.AnnounceThrottled(u"北方向停止中", -1, -1, FALSE), 0);
}

// Refreshing with a button's view says its label and nothing more. The exact comparison would fail
// if a control type such as ボタン were added.
TEST_F(ScreenViewsTest, ButtonsAreReadAgain)
{
    for (const auto& [view, label] : std::vector<std::pair<int, const char*>> { { ViewFirstButton, "登録" },
             { ViewCloseButton, "閉じる" }, { ViewDetailCloseButton, "閉じる" }, { 52, "ルート検索実行" },
             { ViewLastButton, "点字マップに表示" } }) {
        Show(ScreenRoutePoints, view);
        EXPECT_EQ(Spoken(), Texts { label }) << view;
    }
}

// One refresh per row fills the list control. The row gives the label, the items, their number and
// the selection, and the expected speech is put together from the label and the selected item.
TEST_F(ScreenViewsTest, ListsByViewKind)
{
    struct Case {
        const char* name;
        int screen;
        int view;
        FrameSetup setup;
        const char* label;
        Texts items; // all of them, or the first and the last when count says more
        int count;
        int selection;
    };
    const Case cases[] = {
        { "facility order", ScreenNearSearchResults, ViewFacilityOrder,
            [](CMainFrame& f) { f.EditSortType = 1; }, "施設表示順", { "方向を優先", "距離を優先" }, 2, 1 },
        { "landmark order", ScreenMapPick, ViewLandmarkOrder, [](CMainFrame& f) { f.MapLandmarkOrder = 0; },
            "施設表示順", { "リスト順", "距離を優先" }, 2, 0 },
        { "compass devices", ScreenSensorSettings, ViewCompassDevices,
            [](CMainFrame& f) {
                // The choices are replaced, not added to, so that CompassChoiceIndex 1 points to
                // the second of exactly these two.
                f.CompassChoiceItems.RemoveAll();
                f.CompassChoiceItems.Add(u"内蔵コンパス");
                f.CompassChoiceItems.Add(u"GPSから方位を取得");
                f.CompassChoiceIndex = 1;
            },
            "コンパスデバイス選択", { "内蔵コンパス", "GPSから方位を取得" }, 2, 1 },
        { "declination regions", ScreenMain, ViewDeclinationRegions,
            [](CMainFrame& f) { f.DeclinationRegion = 4; }, "磁気偏角設定 地方選択 ", { "選択無し", "沖縄" },
            12, 4 },
        { "the prefectures of region 3, in table order", ScreenMain, ViewDeclinationPrefectures,
            [](CMainFrame& f) {
                // Within a region the prefecture number is a row of that region's own short list,
                // so 1 is 神奈川県. There is no 選択無し row in front of it.
                f.DeclinationRegion = 3;
                f.DeclinationPrefecture = 1;
            },
            "磁気偏角設定 都道府県選択 ",
            { "東京都", "神奈川県", "埼玉県", "千葉県", "茨城県", "栃木県", "群馬県", "山梨県" }, 8, 1 },
        { "every prefecture", ScreenMain, ViewDeclinationPrefectures,
            [](CMainFrame& f) {
                // Region 0 lists the whole table: the 選択無し row and the 47 prefectures, 48 rows
                // together. Here the prefecture number is a row of that table, so the same number
                // 1 means another place than it does under region 3.
                f.DeclinationRegion = 0;
                f.DeclinationPrefecture = 1;
            },
            "磁気偏角設定 都道府県選択 ", { "選択無し", "沖縄県" }, 48, 1 },
        { "map-feature genres", ScreenNearSearchResults, ViewOsmGenres,
            [](CMainFrame& f) { f.EditOsmCategory = 2; }, "ジャンル", { "すべて", "地名" }, 17, 2 },
        { "place groups", ScreenNearSearchResults, ViewPlaceGroups,
            [](CMainFrame& f) { f.EditPlaceGroup = 0; }, "ジャンル", { "すべて", "スポーツ・レジャー" }, 12,
            0 },
        { "positioning modes", ScreenWalkingSettings, ViewPositioningModes,
            [](CMainFrame& f) { f.FormPositioningMode = 2; }, "デッドレコニング設定",
            { "GPSのみ", "デッドレコニングのみ", "ハイブリッド" }, 3, 2 },
        { "walking speeds", ScreenWalkingSettings, ViewWalkSpeeds,
            [](CMainFrame& f) { f.FormSpeedIndex = 4; }, "歩行速度", { "0.6 m/s", "1.5 m/s" }, 10, 4 },
        { "strides", ScreenWalkingSettings, ViewStrides, [](CMainFrame& f) { f.FormStrideIndex = 9; }, "歩幅",
            { "50 cm", "95 cm" }, 10, 9 },
        { "search methods", ScreenKeywordSearchSetup, ViewSearchMethods,
            [](CMainFrame& f) { f.EditSearchType = 2; }, "検索方法",
            { "ローカル", "ネットワーク(YAHOO)", "ネットワーク(Google Place)" }, 3, 2 },
        { "search kinds: the whole country", ScreenKeywordSearchSetup, ViewSearchKinds,
            [](CMainFrame& f) { f.EditRangeOn = 0; }, "検索種別",
            { "現在地からの範囲指定検索", "全国から検索" }, 2, 1 },
        { "roads of the manual matching", ScreenManualMatching, ViewRoadChoice,
            [](CMainFrame& f) {
                // The texts are written to numbered slots and MatchCandidateCount says how many of
                // them become rows, so the two must be set together.
                f.MatchCandidateTexts[0] = u"現在地：北から南の道";
                f.MatchCandidateTexts[1] = u"東12m：北東から南西の道";
                f.MatchCandidateCount = 2;
                f.FormRoadChoice = 1;
            },
            "道路選択", { "現在地：北から南の道", "東12m：北東から南西の道" }, 2, 1 },
        { "headings of the chosen road", ScreenVirtualWalkStart, ViewHeadingList,
            [](CMainFrame& f) {
                f.VwChoiceLists[1].RemoveAll();
                f.VwChoiceLists[1].Add({ u"北:本町通り", 0 });
                f.VwChoiceLists[1].Add({ u"南:本町通り", 1 });
                f.VwCandidateSelection = 1;
                f.VwChoiceSelection = 1;
            },
            "進行方向", { "北:本町通り", "南:本町通り" }, 2, 1 },
        { "route search result", ScreenRouteResult, ViewRouteResult,
            [](CMainFrame& f) {
                f.RouteGuidanceList.RemoveAll();
                f.RouteGuidanceList.Add(u"50m先右折です");
                f.RouteResultChoice = 0;
            },
            "ルート検索結果", { "50m先右折です" }, 1, 0 },
        { "address display levels", ScreenDisplaySettings, ViewAddressLevels,
            [](CMainFrame& f) { f.FormAddressLevel = 2; }, "住所検索結果表示レベル", { "1", "2", "3" }, 3,
            2 },
        { "radar ranges", ScreenCategorySettings, ViewRadarRanges, [](CMainFrame& f) { f.FormRadarSize = 1; },
            "レーダー範囲", { "小", "大" }, 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.screen, c.view, c.setup);
        const CTivListboxCtrl& list = *Frame().List;
        EXPECT_EQ(Utf8(list.GetLabel()), c.label);
        // This check is fatal because the lines below read the first, last and selected items,
        // which a shorter list would not have. A failure ends the whole test, so the later rows do
        // not run.
        ASSERT_EQ(list.GetCount(), c.count);
        const Texts items = ListItems(list);
        // Short lists are written out in full in the table. For a long one, such as the 12
        // declination regions, only the two ends are given, so a wrong item in the middle goes
        // unnoticed unless it is the selected one.
        if (static_cast<int>(c.items.size()) == c.count)
            EXPECT_EQ(items, c.items);
        else
            EXPECT_EQ((Texts { items.front(), items.back() }), c.items);
        EXPECT_EQ(list.GetCurSel(), c.selection);
        EXPECT_EQ(list.GetMask(), 0);
        std::string label = c.label;
        // Label and item are said with one space between them. The declination labels already end
        // in a space and must not get a second.
        if (!label.empty() && label.back() != ' ') label += ' ';
        // The item is taken from the control's rows and not from c.items, which may hold only the
        // two ends: declination region 4 has no entry there.
        EXPECT_EQ(Spoken(), Texts { label + items[c.selection] });
    }
}

// Each part gives a list a selection, group or caption that does not fit, or a code that needs
// translating, and checks what the view makes of it.
TEST_F(ScreenViewsTest, ListsThatCorrectOrFallBack)
{
    CMainFrame& frame = Frame();
    // A facility selection past the list becomes its last line first.
    Show(ScreenNearSearchResults, ViewFacilityList, [](CMainFrame& f) {
        // Five lines, 0 to 4, go into the list sorted by distance. Sort type 1 makes the view use
        // that list together with SelectedLine[1]. The lines are appended, so the list must be
        // empty before.
        for (int i = 0; i < 5; ++i) {
            ResultLine line;
            line.text.Format(u"施設%d", i);
            line.index = i;
            f.ResultLinesByDistance.Add(line);
        }
        f.EditSortType = 1;
        f.SelectedLine[1] = 7;
    });
    // The corrected selection is written back to the frame as well as shown: 7 becomes 4, the last
    // of five lines. Code that reads SelectedLine later then finds a valid line.
    EXPECT_EQ(frame.SelectedLine[1], 4);
    EXPECT_EQ(frame.List->GetCurSel(), 4);
    EXPECT_EQ(Spoken(), Texts { "施設リスト 施設4" });

    // Place types: a group outside 1 to 11 becomes 0 before the list, which stays empty.
    Show(ScreenNearSearchResults, ViewPlaceTypes, [](CMainFrame& f) { f.EditPlaceGroup = 15; });
    EXPECT_EQ(frame.EditPlaceGroup, 0);
    EXPECT_EQ(frame.List->GetCount(), 0);
    Show(ScreenNearSearchResults, ViewPlaceTypes, [](CMainFrame& f) {
        f.EditPlaceGroup = 3;
        f.EditPlaceType = 1;
    });
    EXPECT_EQ(frame.List->GetLabel(), GetGooglePlaceGroupName(3));
    EXPECT_EQ(frame.List->GetText(1), GetGooglePlaceTypeLabel(3, 1));
    // The expected number is counted from the label table itself, up to the first empty label, so
    // the test still holds when types are added to the group.
    EXPECT_EQ(frame.List->GetCount(), [] {
        int n = 0;
        while (!GetGooglePlaceTypeLabel(3, n).IsEmpty())
            ++n;
        return n;
    }());

    // Genre lists: the caption a list was fetched for, else the level's own; the last item of
    // the chosen code.
    struct GenreCase {
        int view;
        const char16_t* caption;
        const char16_t* code;
        const char* label;
        int selection;
    };
    // Code 02 belongs to rows 1 and 2, and the later one wins. Code 99 matches no row and falls
    // back to 0, while the empty code matches すべて at row 0. A caption that is blank or empty gives
    // the level's own label; グルメ gives グルメ: instead.
    for (const GenreCase g : { GenreCase { ViewGenreList, u" ", u"02", "ジャンル1:", 2 },
             GenreCase { ViewGenreList + 1, u"グルメ", u"99", "グルメ:", 0 },
             GenreCase { ViewGenreList + 2, u"", u"", "ジャンル3:", 0 } }) {
        // The genre views are numbered one after another, so the distance from the first is the
        // level. The same level indexes the captions, names and codes.
        const int level = g.view - ViewGenreList;
        Show(ScreenKeywordSearchSetup, g.view, [&](CMainFrame& f) {
            f.GenreListFetchedFor[level] = g.caption;
            // Names and codes are parallel lists: row n of one belongs to row n of the other. Both
            // are emptied and refilled together to keep them so.
            f.GenreNameLists[level].RemoveAll();
            f.GenreCodeLists[level].RemoveAll();
            for (const auto& [name, code] : std::vector<std::pair<const char16_t*, const char16_t*>> {
                     { u"すべて", u"" }, { u"和食", u"02" }, { u"和食(別名)", u"02" } }) {
                f.GenreNameLists[level].Add(name);
                f.GenreCodeLists[level].Add(code);
            }
            f.EditGenreCodes[level] = g.code;
            // The list was fetched for the genre chosen above it, so it is shown, not fetched.
            if (level > 0) f.EditGenreNames[level - 1] = g.caption;
        });
        EXPECT_EQ(Utf8(frame.List->GetLabel()), g.label) << g.view;
        EXPECT_EQ(frame.List->GetCurSel(), g.selection) << g.view;
    }

    // The holding styles from the held direction codes.
    struct Holding {
        bool external;
        int code;
        int selection;
    };
    // The two sources use different codes for the same four rows: left, row 3, is 12 for the
    // external one and 66 for the other. Codes 0 and 1 end at row 0, 水平.
    for (const Holding c : { Holding { true, 12, 3 }, Holding { true, 0, 0 }, Holding { true, 29, 1 },
             Holding { false, 67, 2 }, Holding { false, 66, 3 }, Holding { false, 1, 0 } }) {
        h.ClearTranscript();
        if (c.external) {
            frame.AmiDirection = c.code;
            frame.ShowAmiDirList();
        } else {
            frame.OnHandDirection = c.code;
            frame.ShowOnHandDirList();
        }
        EXPECT_EQ(frame.List->GetCurSel(), c.selection) << c.code;
        EXPECT_EQ(ListItems(*frame.List), (Texts { "水平", "前掛け", "右掛け", "左掛け" }));
    }
    // The transcript is cleared before each case, so this sees only the last one, code 1, which
    // selects 水平.
    EXPECT_EQ(Spoken(), Texts { "持ち方の選択 水平" });
}

// Showing a start screen is itself what begins the search. The test tells a local search from a
// web search by which of two conditions receives the keyword, and reads the screen the frame has
// moved on to.
TEST_F(ScreenViewsTest, TheSearchStartsWhenItsScreenIsShown)
{
    CMainFrame& frame = Frame();
    struct Case {
        const char* name;
        int screen;
        int method;
        // The screen expected after the refresh. When it equals the row's own screen, no search
        // was started.
        int next;
        bool local;
    };
    const Case cases[] = {
        { "near search, local", ScreenNearSearchStart, 0, ScreenNearSearchResults, true },
        { "near search, map features", ScreenNearSearchStart, 3, ScreenNearSearchResults, false },
        { "near search, no such method", ScreenNearSearchStart, 5, ScreenNearSearchStart, false },
        { "keyword search, places", ScreenKeywordSearchSetup, 2, ScreenKeywordSearchResults, false },
        { "landmark search, always local", ScreenLandmarkSearchStart, 1, ScreenLandmarkSearchResults, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both conditions are emptied before each row, otherwise a keyword left by the row before
        // would look like a search started by this one.
        frame.PendingSearch = SearchCondition();
        frame.WebSearchCondition = SearchCondition();
        // The three set-ups get the same method and keyword, so a row need not say which one its
        // screen reads. For the same reason, the test does not notice if a screen reads the wrong
        // one.
        for (SearchCondition* setup :
            { &frame.NearSearchSetup, &frame.KeywordSearchSetup, &frame.LandmarkSearchSetup }) {
            setup->searchType = c.method;
            setup->keyword = u"駅";
        }
        Show(c.screen, ViewFacilityList);
        EXPECT_EQ(frame.ScreenId, c.next);
        EXPECT_EQ(frame.PendingSearch.keyword == CString(u"駅"), c.local);
        // Method 5 is neither local nor web: the screen stays, and both conditions must still be
        // empty. The landmark search stays local even though its method is 1.
        EXPECT_EQ(frame.WebSearchCondition.keyword == CString(u"駅"), !c.local && c.next != c.screen);
        // A web search without its service's address ends at once; a local one's end shows the
        // results.
        const bool web = !c.local && c.next != c.screen;
        const Texts said = web ? Texts { "読み込み中", "無効なURLが指定されました", "検索結果を取得できませんでした" }
                               : Texts {};
        EXPECT_EQ(Spoken(), said);
    }
}

// MapLandmarkLine holds the position in the whole list, one for each order. The page and the row
// follow from it with 50 to a page: position 57 is row 7 of the page 51 to 100.
TEST_F(ScreenViewsTest, LandmarkPagesAndTheirKeys)
{
    AddLandmarks(120);
    CMainFrame& frame = Frame();
    frame.MapLandmarkOrder = 0;
    frame.MapLandmarkLine[0] = 57;
    Show(ScreenLandmarkList, ViewLandmarkPage);
    EXPECT_EQ(frame.List->GetLabel(), CString(u"ランドマーク 51～100件目"));
    EXPECT_EQ(frame.List->GetCount(), 50);
    EXPECT_EQ(frame.List->GetCurSel(), 7);
    EXPECT_EQ(Spoken(), Texts { "ランドマーク 51～100件目 L057" });

    struct Step {
        const char* key;
        int position;
        const char* label;
        int selection;
        int beeps;
    };
    // Each step starts where the one before ended, so the order matters. Space with down or up
    // moves ten: 57 to 67 and back, and 119 to 109 and back. On the last page the row is the
    // position less 100, so 119 is row 19. A page key that cannot move beeps once and changes
    // nothing.
    const Step steps[] = {
        { "sp+down", 67, "ランドマーク 51～100件目", 17, 0 },
        { "sp+up", 57, "ランドマーク 51～100件目", 7, 0 },
        { "sp+4-5-6", 119, "ランドマーク 101～120件目", 19, 0 }, // 500 kept within the list
        { "sp+up", 109, "ランドマーク 101～120件目", 9, 0 },
        { "sp+down", 119, "ランドマーク 101～120件目", 19, 0 },
        { "sp+down", 119, "ランドマーク 101～120件目", 19, 1 },
        { "sp+1-2-3", 0, "ランドマーク 1～50件目", 0, 0 },
        { "sp+1", 0, "ランドマーク 1～50件目", 0, 1 },
        { "down", 1, "ランドマーク 1～50件目", 1, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        h.ClearTranscript();
        // A key that is not accepted would leave the position behind and make the following steps
        // fail for no reason of their own, so the test stops here.
        ASSERT_TRUE(h.Keys(step.key));
        EXPECT_EQ(frame.MapLandmarkLine[0], step.position);
        EXPECT_EQ(Utf8(frame.List->GetLabel()), step.label);
        EXPECT_EQ(frame.List->GetCurSel(), step.selection);
        EXPECT_EQ(Beeps(), step.beeps);
    }
    // Ten down from 115 stops at the last landmark, on its page; ten more beep.
    frame.MapLandmarkLine[0] = 115;
    // Writing the position into the frame does not move the list. The refresh brings the control
    // to 115 before the key is pressed.
    Show(ScreenLandmarkList, ViewLandmarkPage);
    ASSERT_TRUE(h.Keys("sp+down"));
    EXPECT_EQ(frame.MapLandmarkLine[0], 119);
    EXPECT_EQ(frame.List->GetCurSel(), 19);
    // Clearing here makes the beep count cover only the second press. The first press moved by
    // four, from 115 to 119.
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("sp+down"));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(frame.MapLandmarkLine[0], 119);

    // The other order, and a key the page keys leave to the list.
    frame.MapLandmarkOrder = 1;
    // Order 1 has its own position, so 119 left in order 0 plays no part. Its row 0 is the
    // landmark added last, L119.
    frame.MapLandmarkLine[1] = 0;
    Show(ScreenLandmarkList, ViewLandmarkPage);
    EXPECT_EQ(Spoken(), Texts { "ランドマーク 1～50件目 L119" });
    ASSERT_TRUE(h.Keys("sp+1-2-3-5"));
    EXPECT_EQ(frame.MapLandmarkLine[1], 0);
}

// These lists are put together from several fields at refresh time. The first half walks the
// levels of the city table, the second the row that the crossing view adds after its links.
TEST_F(ScreenViewsTest, ComposedLists)
{
    CMainFrame& frame = Frame();
    FillCityTable();
    struct CityCase {
        const char* name;
        int level;
        int region;
        int country;
        const char* label;
        Texts items;
    };
    // The label of level 1 depends on the region: 都道府県 under 日本 and 国 otherwise, which is also
    // what the missing region 7 gets. A region or country number past the table gives an empty
    // list, with the label still shown.
    const CityCase cities[] = {
        { "regions", 0, 1, 0, "地域:", { "日本", "ヨーロッパ" } },
        { "prefectures under 日本", 1, 0, 0, "都道府県:", { "東京都", "大阪府" } },
        { "countries elsewhere", 1, 1, 0, "国:", { "フランス" } },
        { "cities", 2, 0, 0, "都市:", { "みどり野市", "八王子市" } },
        { "a country of no cities", 2, 0, 1, "都市:", {} },
        { "a stale region", 1, 7, 0, "国:", {} },
        { "a stale country", 2, 0, 4, "都市:", {} },
    };
    for (const CityCase& c : cities) {
        SCOPED_TRACE(c.name);
        Show(ScreenCityChoice, ViewRegionList + c.level, [&](CMainFrame& f) {
            f.CityChoice[0] = c.region;
            f.CityChoice[1] = c.country;
            // The city number is the same in each case, even where there are no cities. Only the
            // label and the items are compared, not the selection.
            f.CityChoice[2] = 1;
        });
        EXPECT_EQ(Utf8(frame.List->GetLabel()), c.label);
        EXPECT_EQ(ListItems(*frame.List), c.items);
    }

    // The crossing's links end with the way back along the road the walker came on.
    struct BackCase {
        const char* name;
        const char16_t* road;
        int kind;
        int attribute;
        int oneWay;
        const char* back;
    };
    // The text grows with what is known of the road: its name first, then its kind, with a number
    // if there is one. Attribute 20 gives 国道20号, attribute 0 gives plain 県道. Going back reverses
    // the stairs, so one-way 1 reads 下り. For kind -1 the attribute 3 is ignored.
    const BackCase backs[] = {
        { "a named national road", u"本町通り", 2, 20, 0, "引き返す:本町通り:国道20号" },
        { "an unnamed prefectural road", u"", 4, 0, 0, "引き返す:県道" },
        { "stairs walked upwards come back down", u"", 10100, 0, 1, "引き返す:下り階段" },
        { "an ordinary road", u"", 5, 0, 0, "引き返す" },
        { "a road not yet known", u"", -1, 3, 0, "引き返す" },
    };
    for (const BackCase& c : backs) {
        SCOPED_TRACE(c.name);
        Show(ScreenVirtualWalking, ViewCrossingLinks, [&](CMainFrame& f) {
            f.CrossingItems.RemoveAll();
            f.CrossingItems.Add({ u"前方:北", 0 });
            f.CrossNames[CMainFrame::kCrossingRoad] = c.road;
            f.CrossKinds[CMainFrame::kCrossingRoad] = c.kind;
            f.CrossAttributes[CMainFrame::kCrossingRoad] = c.attribute;
            f.CrossOneWays[CMainFrame::kCrossingRoad] = c.oneWay;
            // CrossingItems holds only row 0. Selection 1 is the way back that the view adds, so a
            // selection equal to the number of crossing items has to be accepted.
            f.CrossingSelection = 1;
        });
        EXPECT_EQ(ListItems(*frame.List), (Texts { "前方:北", c.back }));
        EXPECT_EQ(Utf8(frame.List->GetLabel()), "分岐");
        EXPECT_EQ(frame.List->GetCurSel(), 1);
    }
}

// The opposite direction to the refresh: StoreControlValue takes the control's text and uses
// ViewKind to choose the field it goes to. Both must therefore be set before the call, and no
// refresh is needed.
TEST_F(ScreenViewsTest, ValuesReadBackFromEditFields)
{
    CMainFrame& frame = Frame();
    struct Case {
        int view;
        const char16_t* typed;
        std::function<CString(CMainFrame&)> stored;
    };
    // In the last row the text goes to LevelEditText, although the refresh of an address level
    // field shows AddressLevelFilter. Typed text and filter are separate fields.
    const Case cases[] = {
        { ViewLandmarkName, u"公園", [](CMainFrame& f) { return f.EditedLandmark.name; } },
        { ViewLandmarkLongitude, u"139.5", [](CMainFrame& f) { return f.EditedLandmark.longitudeText; } },
        { ViewKeyword, u"駅", [](CMainFrame& f) { return f.EditKeyword; } },
        { ViewPhoneAddress, u"10.0.0.1", [](CMainFrame& f) { return f.PhoneAddressEditText; } },
        { ViewFullAddress, u"東京都", [](CMainFrame& f) { return f.FullAddressText; } },
        { ViewAddressLevelField + 4, u"３", [](CMainFrame& f) { return f.LevelEditText; } },
    };
    for (const Case& c : cases) {
        frame.ViewKind = c.view;
        frame.Edit->SetText(c.typed);
        frame.StoreControlValue();
        EXPECT_EQ(c.stored(frame), CString(c.typed)) << c.view;
    }

    // The search radius, bounded and announced out of bounds.
    struct Radius {
        const char16_t* typed;
        int stored;
        bool told;
    };
    // The limits themselves are valid: 10000 is kept in silence. Values outside are moved to the
    // nearer limit and the message is said, and text with no number counts as too small. A space
    // in front and letters after the digits are ignored, so " 42m" is 42.
    for (const Radius r : { Radius { u"0", 1, true }, Radius { u"25000", 10000, true },
             Radius { u"abc", 1, true }, Radius { u"350", 350, false }, Radius { u" 42m", 42, false },
             Radius { u"10000", 10000, false } }) {
        frame.ViewKind = ViewSearchRadius;
        frame.Edit->SetText(r.typed);
        h.ClearTranscript();
        frame.StoreControlValue();
        EXPECT_EQ(frame.EditRange, r.stored) << Utf8(r.typed);
        EXPECT_EQ(
            Spoken(), r.told ? Texts { "検索範囲は1から10000メートルの数値で指定してください" } : Texts {});
    }
}

// The selected row is stored in the field that belongs to ViewKind, and for some views other
// fields are adjusted with it. The parts run on one frame and one list, so rows and positions set
// earlier stay in force until replaced.
TEST_F(ScreenViewsTest, ListSelectionsReadBack)
{
    CMainFrame& frame = Frame();
    // Stands in for a user choosing a row: the view decides the field, the control gives the row.
    // The list is not rebuilt, so the control keeps the rows from the last showRows call.
    auto choose = [&](int view, int row) {
        frame.ViewKind = view;
        frame.List->SetCurSel(row);
        frame.StoreControlValue();
    };
    // Fills the control with identical rows, so that a chosen row exists without building the real
    // list of each view. Only the number of rows matters, because the values are stored from the
    // row number.
    auto showRows = [&](int count) {
        CStringArray items;
        for (int i = 0; i < count; ++i)
            items.Add(u"項目");
        frame.ShowList(u"", items, 0);
    };

    // The facility order switch keeps the facility chosen.
    const int direction[] = { 0, 1, 2 }, distance[] = { 2, 0, 1 };
    for (int i = 0; i < 3; ++i) {
        frame.ResultLinesByDirection.Add({ u"", direction[i] });
        frame.ResultLinesByDistance.Add({ u"", distance[i] });
    }
    showRows(2);
    frame.EditSortType = 0;
    frame.SelectedLine[0] = 1;
    choose(ViewFacilityOrder, 1);
    EXPECT_EQ(frame.EditSortType, 1);
    EXPECT_EQ(frame.SelectedLine[1], 2);
    choose(ViewFacilityOrder, 1);
    EXPECT_EQ(frame.SelectedLine[1], 2) << "the same order changes nothing";
    // Position 9 is past the three lines, so there is no facility to look for in the other order,
    // and the selection there becomes row 0.
    frame.SelectedLine[1] = 9;
    choose(ViewFacilityOrder, 0);
    EXPECT_EQ(frame.EditSortType, 0);
    EXPECT_EQ(frame.SelectedLine[0], 0) << "a stale position";

    // The landmark order likewise.
    AddLandmarks(4);
    frame.MapLandmarkOrder = 0;
    // With four landmarks, order 1 runs 3, 2, 1, 0, so landmark 1 moves from row 1 to row 2.
    frame.MapLandmarkLine[0] = 1;
    choose(ViewLandmarkOrder, 1);
    EXPECT_EQ(frame.MapLandmarkOrder, 1);
    EXPECT_EQ(frame.MapLandmarkLine[1], 2);

    // The city table: a new region resets country and city, the same region keeps them; a new
    // country resets the city.
    showRows(3);
    frame.CityChoice[0] = 1;
    frame.CityChoice[1] = 2;
    frame.CityChoice[2] = 2;
    choose(ViewRegionList, 1);
    EXPECT_EQ((std::vector<int> { frame.CityChoice[0], frame.CityChoice[1], frame.CityChoice[2] }),
        (std::vector<int> { 1, 2, 2 }));
    choose(ViewCountryList, 1);
    EXPECT_EQ((std::vector<int> { frame.CityChoice[0], frame.CityChoice[1], frame.CityChoice[2] }),
        (std::vector<int> { 1, 1, 0 }));
    // The city was just reset to 0, so it is set again to make the reset by the new region
    // visible.
    frame.CityChoice[2] = 2;
    choose(ViewRegionList, 0);
    EXPECT_EQ((std::vector<int> { frame.CityChoice[0], frame.CityChoice[1], frame.CityChoice[2] }),
        (std::vector<int> { 0, 0, 0 }));

    // The declination prefecture carried between a region's list and the whole table.
    struct Declination {
        int region;
        int prefecture;
        int chosen;
        int carried;
    };
    showRows(12);
    // Row 1 of region 3 is 神奈川県, which is row 9 of the whole table, and the way back gives 1
    // again. Region 4 does not contain it, so the choice falls to 0, as it does from region 3 to
    // region 4. Choosing the same region keeps row 2.
    for (const Declination d : { Declination { 3, 1, 0, 9 }, Declination { 0, 9, 3, 1 },
             Declination { 0, 9, 4, 0 }, Declination { 3, 2, 4, 0 }, Declination { 3, 2, 3, 2 } }) {
        frame.DeclinationRegion = d.region;
        frame.DeclinationPrefecture = d.prefecture;
        choose(ViewDeclinationRegions, d.chosen);
        EXPECT_EQ(frame.DeclinationRegion, d.chosen);
        EXPECT_EQ(frame.DeclinationPrefecture, d.carried) << d.region << " to " << d.chosen;
    }

    // A genre level takes name and code of a valid row; any other row empties both.
    frame.GenreNameLists[1].RemoveAll();
    frame.GenreCodeLists[1].RemoveAll();
    frame.GenreNameLists[1].Add(u"すべて");
    frame.GenreCodeLists[1].Add(u"");
    frame.GenreNameLists[1].Add(u"和食");
    frame.GenreCodeLists[1].Add(u"0101");
    // The control gets three rows while the genre lists have two. Row 2 can thus be selected but
    // has no name or code, which is the invalid row tested below.
    showRows(3);
    choose(ViewGenreList + 1, 1);
    EXPECT_EQ(frame.EditGenreNames[1], CString(u"和食"));
    EXPECT_EQ(frame.EditGenreCodes[1], CString(u"0101"));
    choose(ViewGenreList + 1, 2);
    EXPECT_TRUE(frame.EditGenreNames[1].IsEmpty());
    EXPECT_TRUE(frame.EditGenreCodes[1].IsEmpty());

    // An address level takes the name index of the row; an empty level list stores nothing.
    frame.AddressLevelRows.RemoveAll();
    frame.AddressLevelRows.Add(4);
    frame.AddressLevelRows.Add(7);
    // Row 1 stands for name index 7, and the index is stored, not the row. After the rows are
    // emptied, choosing row 0 must leave that 7 in place.
    choose(ViewAddressLevelList + 5, 1);
    EXPECT_EQ(frame.AddressLevelSelection[5], 7);
    frame.AddressLevelRows.RemoveAll();
    choose(ViewAddressLevelList + 5, 0);
    EXPECT_EQ(frame.AddressLevelSelection[5], 7);

    // The range switch and the plain indexes.
    choose(ViewSearchKinds, 1);
    EXPECT_EQ(frame.EditRangeOn, 0);
    choose(ViewWalkSpeeds, 2);
    EXPECT_EQ(frame.FormSpeedIndex, 2);
    choose(ViewDeviceList, 1);
    EXPECT_EQ(frame.ListSelection, 1);

    // Nothing is stored while the menu is open.
    frame.SelectedLine[0] = 0;
    frame.EditSortType = 0;
    // The layer is the only thing that differs between the two choices of row 2. The first must be
    // ignored and the second stored, which shows that the layer alone held it back.
    frame.InputLayer = LayerMenu;
    choose(ViewFacilityList, 2);
    EXPECT_EQ(frame.SelectedLine[0], 0);
    frame.InputLayer = LayerScreen;
    choose(ViewFacilityList, 2);
    EXPECT_EQ(frame.SelectedLine[0], 2);
}

} // namespace

} // namespace compass::test
