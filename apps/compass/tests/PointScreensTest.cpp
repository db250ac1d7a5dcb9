// The point screens (current address, current position, a map's chosen point), the city choice
// and the map moves, and the landmark screens: the window on the virtual clock with an address
// index built in the test and the landmark database in the device root.
#include "CompassTestSupport.h"
#include "SearchMapsSupport.h"

#include "Geodex2Lock.h"
#include "codepage.h"
#include "winfile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace compass::test {

namespace {

// The test area in the Tokyo datum.
constexpr double kAreaLat = 35.3;
constexpr double kAreaLon = 135.4;
// Device path of the map folder that BuildMaps fills once for the suite. SetUp points the window's
// two map folders at the same place, so an address search reads this index.
const CString kArea = u"\\flashdisk\\pointsarea";
// The address as the screens print it: the six parts given to BuildMaps run together, with "－"
// between the last two, so "３" and "１２" become "３－１２".
const char16_t* const kAddress = u"試験県点市本町１丁目３－１２";

// The index is built from Tokyo datum coordinates, while the frame's positions and the landmarks
// are WGS. A position has to pass through here before it can be compared with, or looked up near,
// the test address.
GeoPosition Wgs(double tokyoLat, double tokyoLon)
{
    GeoPosition p;
    NVE_Convert_Tokyo2WGS(tokyoLat, tokyoLon, &p.latitude, &p.longitude);
    return p;
}

// True when one utterance contains the text. The match is a substring within a single utterance,
// so a phrase split over two of them is not found, and an empty transcript gives false.
bool Said(const std::vector<std::string>& spoken, const std::string& text)
{
    for (const std::string& s : spoken)
        if (s.find(text) != std::string::npos) return true;
    return false;
}

// Each test starts with a window at the centre of the test area and with the same two landmarks
// stored. The helpers drive the frame with keys, or set a view directly where the way to it is not
// what is being tested.
class PointScreensTest : public CompassTest {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite: the index holds a single address and the tests only read
        // it. Whatever search is made inside the area can therefore have just this answer.
        BuildMaps(kArea, { Address({ u"試験県", u"点市", u"本町", u"１丁目", u"３", u"１２" }, kAreaLat, kAreaLon) },
            {});
    }

    void SetUp() override
    {
        // The order matters: the old database goes first, so that landmarks saved by an earlier
        // test do not add up, then the two seeds are saved, and only then does the window start
        // and find them.
        CompassTest::SetUp();
        // Two stored landmarks: 北の印 with a description, 南の印 without.
        std::filesystem::remove(DevicePathToHost(u"\\flashdisk\\UserData\\UserData.sdf"));
        centre = Wgs(kAreaLat, kAreaLon);
        {
            // The seeding list lives in its own block and is gone before Start, so the window and
            // this list do not have the database in use together.
            CUserPoiList seed;
            seed.Load();
            // The offsets give a known order by distance from the centre: 0.001 degrees of
            // latitude is about 111 m and 0.002 about 222 m, so 北の印 is the nearer one.
            seed.Add(u"北の印", u"北の門の前", centre.latitude + 0.001, centre.longitude);
            seed.Add(u"南の印", u"", centre.latitude - 0.002, centre.longitude);
            seed.Save();
        }
        Start();
        Quiet();
        CMainFrame& frame = Frame();
        frame.ActiveMapsFolder = frame.MapsFolder = kArea;
        frame.AddressDisplayLevel = 0;
        // The position is written straight into the navigation record, and MmGps gets the same
        // values, so a screen that reads either of the two sees the centre.
        frame.CurrentNavData.Gps.Latitude = centre.latitude;
        frame.CurrentNavData.Gps.Longitude = centre.longitude;
        frame.CurrentNavData.MmGps = frame.CurrentNavData.Gps;
        frame.WalkDrMode = 0;
    }

    void Press(UINT key)
    {
        // The key goes to the frame's key handler directly, and the pump then lets the messages it
        // posted be handled before the caller looks at the result.
        Frame().OnKeyMessage(key, 0);
        h.Pump();
    }

    std::vector<std::string> Say(std::initializer_list<UINT> keys)
    {
        // The transcript is emptied first, so the returned utterances are those since the first of
        // these keys and an earlier announcement cannot satisfy a check.
        h.ClearTranscript();
        for (UINT key : keys)
            Press(key);
        return Spoken();
    }

    void Focus(int view, int row = -1)
    {
        // Jumps to a view without walking the tab cycle. The row is set after the refresh, on the
        // list as it is then shown; with the default of -1 the selection is left as the refresh
        // made it.
        Frame().ViewKind = view;
        Frame().RefreshScreen();
        if (row >= 0) Frame().List->SetCurSel(row);
    }

    void WaitForTheJob()
    {
        // A search has ended when the frame holds no running job. A timeout is recorded as a
        // failure but does not stop the test, and the last pump handles what the finished job may
        // have left in the queue.
        EXPECT_TRUE(h.WaitUntil([this] { return Frame().RunningSearchJob == nullptr; }, 20000));
        h.Pump();
    }

    int LandmarkNamed(const char16_t* name)
    {
        // Index of the first record with this name, or -1. Records can move when a landmark is
        // renamed, so tests look the index up again after a change instead of keeping an old one.
        const CArray<UserPoi>& records = Frame().UserLandmarks.Records;
        for (INT_PTR i = 0; i < records.GetSize(); ++i)
            if (records[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // The centre of the area in WGS, set in SetUp before the landmarks are seeded from it.
    GeoPosition centre;
};

// Screen 10 before and after the address answer: the cycle keeps the focus on "閉じる" and the
// hot keys beep until the point has a position.
TEST_F(PointScreensTest, TheCurrentAddressBeforeAndAfterTheAnswer)
{
    CMainFrame& frame = Frame();
    // The answer held back until the checks before it are done: a fast worker answers while a
    // key is pumped.
    CSingleLock addressIndex(&Geodex2Lock(), TRUE);
    // The lock is already held when this key opens the screen and starts the search, so the search
    // cannot finish yet. If an assertion below leaves the test early, the lock object's destructor
    // releases it.
    Press(52);
    ASSERT_EQ(frame.ScreenId, ScreenCurrentAddress);
    ASSERT_EQ(frame.ViewKind, ViewCurrentAddress);
    ASSERT_TRUE(frame.ManualSearchBusy());
    struct Move {
        int from;
        UINT key;
        int to;
    };
    // Without an answer there is nothing to act on, so the buttons are left out of the cycle: both
    // directions, from the text or from "閉じる", end on "閉じる".
    const Move empty[] = {
        { ViewCurrentAddress, KeyNextControl, ViewCloseButton },
        { ViewCurrentAddress, KeyPreviousControl, ViewCloseButton },
        { ViewCloseButton, KeyNextControl, ViewCloseButton },
        { ViewCloseButton, KeyPreviousControl, ViewCloseButton },
    };
    // While the search runs the router refuses every key; the handler's own rules are below it.
    for (const Move& m : empty) {
        // The view is set without a refresh because the handler is called directly here. Its
        // return value of 1 says that it took the key.
        frame.ViewKind = m.from;
        EXPECT_EQ(frame.OnCurrentAddressKey(m.key, 0), 1);
        EXPECT_EQ(frame.ViewKind, m.to) << m.from << " " << m.key;
    }
    frame.ViewKind = ViewCurrentAddress;
    int beeps = Beeps();
    // Each refused hot key still counts as handled and gives one beep, hence five more beeps in
    // total. Key 104 is among them, and the destination stays unset.
    for (UINT key : { 40u, 38u, 228u, 104u, 14u })
        EXPECT_EQ(frame.OnCurrentAddressKey(key, 0), 1);
    EXPECT_EQ(Beeps(), beeps + 5) << "no position yet";
    EXPECT_FALSE(IsRoutePointSet(frame.RouteDestination));
    EXPECT_EQ(frame.ScreenId, ScreenCurrentAddress);

    // Only now can the search read the index. The wait must follow the unlock, since with the lock
    // still held the job would run into the time limit.
    addressIndex.Unlock();
    WaitForTheJob();
    EXPECT_EQ(frame.CurrentPoint.detail, CString(kAddress));
    // With a position the buttons join the cycle: the text leads to the first button and back, and
    // "閉じる" wraps round to the text. These moves go through Press, as no search blocks the keys
    // any more.
    const Move found[] = {
        { ViewCurrentAddress, KeyNextControl, ViewPointCurrentButton },
        { ViewPointCurrentButton, KeyPreviousControl, ViewCurrentAddress },
        { ViewPointLandmarkButton, KeyNextControl, ViewPointDetailButton },
        { ViewCloseButton, KeyNextControl, ViewCurrentAddress },
    };
    for (const Move& m : found) {
        Focus(m.from);
        Press(m.key);
        EXPECT_EQ(frame.ViewKind, m.to) << m.from << " " << m.key;
    }
    // The focus is on another button when the destination key is pressed, which shows that the hot
    // key does not depend on the focused item.
    Focus(ViewPointDetailButton);
    EXPECT_TRUE(Said(Say({ 104 }), "目的地を試験県点市本町１丁目３－１２に設定しました"));
    EXPECT_EQ(frame.ViewKind, ViewCurrentAddress) << "the point text again";
    EXPECT_EQ(frame.RouteDestination.detail, CString(kAddress));
    EXPECT_TRUE(Said(Say({ KeyExit }), "閉じる"));
    EXPECT_EQ(frame.ScreenId, ScreenMain);
}

TEST_F(PointScreensTest, TheCurrentPositionDetailIsTheAddressNearBy)
{
    CMainFrame& frame = Frame();
    // This key opens the screen and starts an address search for the position, so the job has to
    // end before the detail text can be checked.
    Press(126);
    WaitForTheJob();
    ASSERT_EQ(frame.ScreenId, ScreenCurrentPosition);
    Focus(ViewPointDetailButton);
    Press(KeyConfirm);
    EXPECT_EQ(frame.ViewKind, ViewDetail);
    // The address found for the own position gets "付近" added, unlike the landmark details in
    // UsingLandmarks, where the same address is shown as it is.
    EXPECT_EQ(frame.DetailText, CString(kAddress) + u"付近");
    // Both ways out of the detail view go back to the item that opened it.
    Press(KeyNextControl);
    EXPECT_EQ(frame.ViewKind, ViewDetailCloseButton);
    // Back on the detail view's close button ends the detail view alone; the screen stays open
    // with the focus on the button that was used.
    Press(KeyBack);
    EXPECT_EQ(frame.ViewKind, ViewPointDetailButton);
    EXPECT_EQ(frame.ScreenId, ScreenCurrentPosition);
}

// Screen 34 on a named cell of the current-position map: the cycle, the own-position mark, a
// landmark registered there and drawn on the map when the screen is left, and the detail view.
TEST_F(PointScreensTest, TheChosenPointOfAMap)
{
    CMainFrame& frame = Frame();
    frame.OpenCurrentPositionMap();
    // Half a thousandth of a degree off the centre in both directions, so a mark that had stayed
    // on the old position could not pass the checks below.
    const GeoPosition post { centre.latitude + 0.0005, centre.longitude + 0.0005 };
    // The cell is chosen by filling in the map state, in place of moving over the map until the
    // cursor meets a named point.
    frame.CurrentMapState.selectedPoint = NamedPoint { u"ポスト", post.latitude, post.longitude };
    Press(46);
    ASSERT_EQ(frame.ScreenId, ScreenMapPointActions);
    EXPECT_EQ(frame.CurrentPoint.name, CString(u"ポスト"));
    struct Move {
        int from;
        UINT key;
        int to;
    };
    // Unlike on screen 10, going forward from "閉じる" skips the point's text and lands on the first
    // button. The text is still reached by going backwards from that button.
    const Move moves[] = {
        { ViewChosenPoint, KeyNextControl, ViewPointCurrentButton },
        { ViewPointCurrentButton, KeyPreviousControl, ViewChosenPoint },
        { ViewCloseButton, KeyNextControl, ViewPointCurrentButton },
    };
    for (const Move& m : moves) {
        Focus(m.from);
        Press(m.key);
        EXPECT_EQ(frame.ViewKind, m.to) << m.from << " " << m.key;
    }

    Focus(ViewPointCurrentButton);
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "現在地をポストに設定しました"));
    // Compared exactly: the mark takes the chosen point's coordinates unchanged, with no datum
    // conversion or rounding on the way.
    EXPECT_EQ(frame.CurrentPositionMap.MarkerLatitude, post.latitude);
    EXPECT_EQ(frame.CurrentPositionMap.MarkerLongitude, post.longitude);

    Focus(ViewPointDetailButton);
    Press(KeyConfirm);
    EXPECT_EQ(frame.ViewKind, ViewDetail);
    // Exit is used here where the previous test used Back. It closes the detail view and not
    // screen 34, so a second key is needed to get back to the map.
    Press(KeyExit);
    EXPECT_EQ(frame.ViewKind, ViewPointDetailButton) << "not the map";
    EXPECT_EQ(frame.ScreenId, ScreenMapPointActions);

    // Opens the landmark form for the chosen point. Confirming saves it and returns to screen 34,
    // not to the map beneath, so the map's layer is looked at after that screen has been closed
    // too.
    Press(14);
    ASSERT_EQ(frame.ScreenId, ScreenLandmarkEdit);
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "登録しました"));
    EXPECT_EQ(frame.ScreenId, ScreenMapPointActions);
    EXPECT_EQ(frame.ViewKind, ViewChosenPoint);
    EXPECT_TRUE(Said(Say({ KeyBack }), "閉じる"));
    EXPECT_EQ(frame.ScreenId, ScreenCurrentMap);
    EXPECT_EQ(frame.ViewKind, ViewBrailleMap);
    // The layer is searched by name because the position of the new landmark among its points does
    // not matter here.
    bool drawn = false;
    for (const NamedPoint& point : frame.CurrentPositionMap.FacilityLayer)
        drawn = drawn || point.name == u"ポスト";
    EXPECT_TRUE(drawn) << "the new landmark on the map";
}

TEST_F(PointScreensTest, TheCityChoice)
{
    CMainFrame& frame = Frame();
    Press(41);
    ASSERT_EQ(frame.ScreenId, ScreenCityChoice);
    ASSERT_EQ(frame.ViewKind, ViewRegionList);
    const CArray<CityRegion>& regions = frame.CityLocations.Regions;
    // One index for the Japanese region and one for another. The loop keeps the last match of each
    // kind, and both must be found, as they are used as array indices below.
    int japan = -1;
    int other = -1;
    for (int i = 0; i < regions.GetSize(); ++i)
        (regions[i].name == CCityLocationTable::kJapan ? japan : other) = i;
    ASSERT_GE(japan, 0);
    ASSERT_GE(other, 0);
    struct Case {
        int region;
        const char16_t* label;
    };
    // The country list is labelled by the chosen region: prefectures for Japan, countries
    // elsewhere.
    for (const Case& c : { Case { japan, u"都道府県:" }, Case { other, u"国:" } }) {
        Focus(ViewRegionList, c.region);
        Press(KeyConfirm);
        EXPECT_EQ(frame.ViewKind, ViewCountryList);
        EXPECT_EQ(frame.List->GetLabel(), CString(c.label));
    }

    // A new region resets the country and the city.
    frame.CityChoice[0] = japan;
    frame.CityChoice[1] = 2;
    frame.CityChoice[2] = 1;
    Focus(ViewRegionList, other);
    Press(KeyNextControl);
    EXPECT_EQ(frame.CityChoice[0], other);
    EXPECT_EQ(frame.CityChoice[1], 0);
    EXPECT_EQ(frame.CityChoice[2], 0);

    // Key 1 goes one list up, and does nothing on the region list; activating a city beeps.
    Focus(ViewCityList);
    // Three presses for two steps: city to country, country to region, and one more that has to
    // leave both the view and the screen as they are.
    Press(1);
    EXPECT_EQ(frame.ViewKind, ViewCountryList);
    Press(1);
    Press(1);
    EXPECT_EQ(frame.ViewKind, ViewRegionList);
    EXPECT_EQ(frame.ScreenId, ScreenCityChoice);
    Focus(ViewCityList);
    int beeps = Beeps();
    Press(KeyConfirm);
    EXPECT_EQ(Beeps(), beeps + 1);

    // The choice is now the other region with country 0 and city 0, which makes this the city that
    // the following actions work on.
    const NamedPoint city = regions[other].countries[0].cities[0];
    frame.VirtualMode = 2;
    Focus(ViewPointCurrentButton);
    // The whole transcript is compared, so the refusal must be the single thing said. The
    // destination is still allowed in this mode but goes into the virtual route, and the real
    // destination stays unset.
    EXPECT_EQ(Say({ KeyConfirm }), std::vector<std::string> { "仮想散歩中は設定できません" });
    Focus(ViewPointDestinationButton);
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "目的地を" + WideToMb(city.name.GetString(), CP_UTF8)));
    EXPECT_EQ(frame.VirtualRouteDestination.name, city.name);
    EXPECT_FALSE(IsRoutePointSet(frame.RouteDestination));
    EXPECT_EQ(frame.ViewKind, ViewCityList);
    frame.VirtualMode = 0;

    // A stale choice beeps.
    frame.CityChoice[2] = 999;
    Focus(ViewPointDestinationButton);
    beeps = Beeps();
    Press(104);
    EXPECT_EQ(Beeps(), beeps + 1);
    frame.CityChoice[2] = 0;

    // The target map follows the route state: 1 goes to the route map, 0 to the current-position
    // map.
    for (int routeState : { 1, 0 }) {
        frame.RouteState = routeState;
        // The first pass leaves the city choice for the map, so the screen is put back before the
        // second.
        frame.ScreenId = ScreenCityChoice;
        Focus(ViewPointMapButton);
        EXPECT_TRUE(Said(Say({ KeyConfirm }), WideToMb(city.name.GetString(), CP_UTF8) + "へ移動します"));
        EXPECT_EQ(frame.ScreenId, routeState ? ScreenRouteMap : ScreenCurrentMap);
        EXPECT_EQ(frame.MapOfScreen(frame.ScreenId).CentreLatitude, city.latitude);
        // Moving a map shifts its centre alone. The mark keeps the own position, so the centre's
        // latitude and the mark's now differ.
        EXPECT_EQ(frame.MapOfScreen(frame.ScreenId).MarkerLatitude, centre.latitude);
    }
    frame.RouteState = 0;
}

TEST_F(PointScreensTest, TheMapMovesToACityOrALandmark)
{
    CMainFrame& frame = Frame();
    frame.OpenCurrentPositionMap();
    Press(40);
    ASSERT_EQ(frame.ScreenId, ScreenMapMove);
    const int beeps = Beeps();
    // The region list is the top level here as well: the key neither moves nor beeps, and Exit
    // then returns to the map that opened the screen.
    Press(1);
    EXPECT_EQ(frame.ViewKind, ViewRegionList);
    EXPECT_EQ(Beeps(), beeps);
    EXPECT_TRUE(Said(Say({ KeyExit }), "閉じる"));
    EXPECT_EQ(frame.ScreenId, ScreenCurrentMap);
    EXPECT_EQ(frame.ViewKind, ViewBrailleMap);

    Press(40);
    frame.CityChoice[0] = frame.CityChoice[1] = frame.CityChoice[2] = 0;
    Focus(ViewCityList, 0);
    const NamedPoint city = frame.CityLocations.Regions[0].countries[0].cities[0];
    // The next-item key takes over the city row and leads to the item whose confirm moves the map.
    Press(KeyNextControl);
    Press(KeyConfirm);
    EXPECT_EQ(frame.ScreenId, ScreenCurrentMap);
    EXPECT_EQ(frame.CurrentPositionMap.CentreLatitude, city.latitude);
    EXPECT_EQ(frame.CurrentPositionMap.MarkerLatitude, centre.latitude) << "the mark stays";
    EXPECT_EQ(frame.MapFollowsPosition, 0);

    // Five landmarks north of the centre, listed against their distance; the third nearest from
    // the centre as it was when screen 35 opened.
    frame.UserLandmarks.Records.RemoveAll();
    const char16_t* const names[] = { u"あ", u"い", u"う", u"え", u"お" };
    // By distance the order is い (1), え (2), お (3), う (4), あ (5), so row 2 is お at 0.003 degrees.
    // In the order of adding, row 2 would be う at 0.004, so using the wrong order fails the check.
    const double steps[] = { 5, 1, 4, 2, 3 };
    for (int i = 0; i < 5; ++i)
        frame.UserLandmarks.Add(names[i], u"", centre.latitude + steps[i] * 0.001, centre.longitude);
    // The map is opened anew because the move above left it centred on the city, while the
    // expected distances count from the own position.
    frame.OpenCurrentPositionMap();
    Press(14);
    ASSERT_EQ(frame.ScreenId, ScreenMapPick);
    Press(KeyPreviousControl);
    ASSERT_EQ(frame.ViewKind, ViewLandmarkOrder);
    // Row 1 of the order list is the order by distance, which also becomes the value of
    // MapLandmarkOrder. Row 2 on the page after it is the third nearest.
    frame.List->SetCurSel(1);
    Press(KeyConfirm);
    EXPECT_EQ(frame.ViewKind, ViewLandmarkPage);
    EXPECT_EQ(frame.MapLandmarkOrder, 1);
    frame.List->SetCurSel(2);
    Press(KeyNextControl);
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "おへ移動します"));
    EXPECT_EQ(frame.ScreenId, ScreenCurrentMap);
    // The landmark's latitude was made with 3 * 0.001, so the comparison allows for the last bits
    // of rounding.
    EXPECT_DOUBLE_EQ(frame.CurrentPositionMap.CentreLatitude, centre.latitude + 0.003);

    // The map's key refuses an empty list; an order emptied on screen 35 beeps there.
    Press(14);
    ASSERT_EQ(frame.ScreenId, ScreenMapPick);
    frame.UserLandmarks.Records.RemoveAll();
    // Clearing the records does not touch the order arrays, so they are rebuilt at once. Otherwise
    // the page would still hold indices of records that no longer exist.
    frame.SortLandmarksByDistance(centre.latitude, centre.longitude);
    const int before = Beeps();
    Focus(ViewLandmarkPage);
    Press(KeyConfirm);
    EXPECT_EQ(Beeps(), before + 1) << "no landmarks";
    EXPECT_EQ(frame.ScreenId, ScreenMapPick);
}

// The form's refusals: each missing or unreadable field with its message and focus.
TEST_F(PointScreensTest, TheLandmarkFormRefusesAMissingOrUnreadableField)
{
    CMainFrame& frame = Frame();
    struct Case {
        const char16_t* name;
        const char16_t* latitude;
        const char16_t* longitude;
        const char* message;
        int focus;
    };
    // Each row has one bad field and the others valid, so the message and the focus can be tied to
    // it. Text before or after the number is refused, as are 90.5 and -180.1 just outside the
    // range. "1e2" would be 100, a possible longitude, but exponents are not taken. Unreadable
    // text gets the same message as a missing one.
    const Case cases[] = {
        { u"", u"35", u"135", "ランドマーク名が入力されていません", ViewLandmarkName },
        { u"印", u"", u"135", "緯度が入力されていません", ViewLandmarkLatitude },
        { u"印", u"35", u"", "経度が入力されていません", ViewLandmarkLongitude },
        { u"印", u"北緯35", u"135", "緯度が入力されていません", ViewLandmarkLatitude },
        { u"印", u"35.5x", u"135", "緯度が入力されていません", ViewLandmarkLatitude },
        { u"印", u"90.5", u"135", "緯度が入力されていません", ViewLandmarkLatitude },
        { u"印", u"35", u"-180.1", "経度が入力されていません", ViewLandmarkLongitude },
        { u"印", u"35", u"1e2", "経度が入力されていません", ViewLandmarkLongitude },
    };
    const INT_PTR count = frame.UserLandmarks.Records.GetSize();
    for (const Case& c : cases) {
        // The form is set up directly for each row, with the original equal to the edited text, so
        // that nothing typed in the previous pass remains.
        frame.ScreenId = ScreenLandmarkEdit;
        frame.PreviousScreenId = ScreenMain;
        frame.EditedLandmark = LandmarkForm { c.name, u"", c.latitude, c.longitude, -1 };
        frame.EditedLandmarkOriginal = frame.EditedLandmark;
        // Confirming on view 35 submits the form. The refusal has to move the focus away from it
        // to the field at fault.
        Focus(35);
        EXPECT_TRUE(Said(Say({ KeyConfirm }), c.message)) << WideToMb(c.latitude, CP_UTF8);
        EXPECT_EQ(frame.ViewKind, c.focus);
        EXPECT_EQ(frame.ScreenId, ScreenLandmarkEdit);
    }
    EXPECT_EQ(frame.UserLandmarks.Records.GetSize(), count);

    // A southern and western place is stored as typed, blanks around the numbers aside.
    frame.EditedLandmark = LandmarkForm { u"港", u"", u" -33.8688", u"-70.25 ", -1 };
    Focus(35);
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "登録しました"));
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    const int port = LandmarkNamed(u"港");
    ASSERT_GE(port, 0);
    EXPECT_EQ(frame.UserLandmarks.Records[port].latitude, -33.8688);
    EXPECT_EQ(frame.UserLandmarks.Records[port].longitude, -70.25);

    // Cancelling goes back to the screen that opened the form, on its view.
    frame.ScreenId = ScreenLandmarkEdit;
    // A different opener from the one used above shows that the return goes by PreviousScreenId
    // and is not fixed to the main screen.
    frame.PreviousScreenId = ScreenCityChoice;
    Focus(ViewLandmarkDescription);
    EXPECT_TRUE(Said(Say({ KeyBack }), "キャンセル"));
    EXPECT_EQ(frame.ScreenId, ScreenCityChoice);
    EXPECT_EQ(frame.ViewKind, ViewCityList);
}

// Screen 16's edit: a name-only change keeps the stored coordinates exactly, through the save at
// the close; a southern latitude typed over a stored one is taken.
TEST_F(PointScreensTest, EditingAStoredLandmark)
{
    CMainFrame& frame = Frame();
    // A copy and not a reference: the record is changed and may move in the array when it is
    // saved, and the old coordinates are needed for comparison to the end of the test.
    const UserPoi south = frame.UserLandmarks.Records[LandmarkNamed(u"南の印")];
    Press(302);
    ASSERT_EQ(frame.ScreenId, ScreenLandmarkDelete);
    Focus(ViewLandmarkPage, 1); // 南の印, the second by distance and in the list
    Press(KeyConfirm);
    ASSERT_EQ(frame.ScreenId, ScreenLandmarkEdit);
    ASSERT_EQ(frame.EditedLandmark.name, south.name);
    // The form holds coordinates as text, which can have fewer digits than the stored value. With
    // just the name changed, saving must keep the stored numbers and not read that text back.
    frame.EditedLandmark.name = u"あの印";
    Focus(35);
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "変更しました"));
    EXPECT_EQ(frame.ScreenId, ScreenLandmarkDelete);
    EXPECT_EQ(frame.ViewKind, ViewLandmarkPage);
    const int renamed = LandmarkNamed(u"あの印");
    ASSERT_GE(renamed, 0);
    EXPECT_EQ(frame.UserLandmarks.Records[renamed].latitude, south.latitude) << "not as printed";
    EXPECT_EQ(frame.UserLandmarks.Records[renamed].longitude, south.longitude);
    // The page's line leads through the order array of the current order to a record index. The
    // new name puts the record at another place in the list, so the line has to follow it rather
    // than keep its old number.
    EXPECT_EQ(frame.LandmarkOrderIndex[frame.MapLandmarkOrder][frame.MapLandmarkLine[frame.MapLandmarkOrder]],
        renamed)
        << "the saved landmark stays selected";

    // 北の印, now second in the list: a southern latitude typed over its stored one.
    const UserPoi north = frame.UserLandmarks.Records[LandmarkNamed(u"北の印")];
    Focus(ViewLandmarkPage, 1);
    Press(KeyConfirm);
    ASSERT_EQ(frame.EditedLandmark.name, north.name);
    // Only the latitude text is replaced, so the longitude must again survive exactly, just as
    // both did for the renamed landmark.
    frame.EditedLandmark.latitudeText = u"-12.5";
    Focus(35);
    Press(KeyConfirm);
    EXPECT_EQ(frame.UserLandmarks.Records[LandmarkNamed(u"北の印")].latitude, -12.5);
    EXPECT_EQ(frame.UserLandmarks.Records[LandmarkNamed(u"北の印")].longitude, north.longitude);

    h.Close();
    // A fresh list reads the database after the window has closed, so these checks see what was
    // written and not the window's records. Two records mean that the edits replaced the old ones
    // instead of adding to them.
    CUserPoiList stored;
    stored.Load();
    ASSERT_EQ(stored.Records.GetSize(), 2);
    EXPECT_EQ(stored.Records[0].name, CString(u"あの印"));
    EXPECT_EQ(stored.Records[0].latitude, south.latitude);
    EXPECT_EQ(stored.Records[0].longitude, south.longitude);
    EXPECT_NEAR(stored.Records[1].latitude, -12.5, 1e-6);
}

TEST_F(PointScreensTest, DeletingLandmarks)
{
    CMainFrame& frame = Frame();
    Press(302);
    ASSERT_EQ(frame.ScreenId, ScreenLandmarkDelete);
    Focus(ViewLandmarkPage, 1);
    // Moves off the list to show that key 120 deletes the selected row even when another item has
    // the focus.
    Press(KeyNextControl);
    ASSERT_EQ(frame.ViewKind, 39);
    EXPECT_TRUE(Said(Say({ 120 }), "南の印を削除しました")) << "from any item";
    EXPECT_EQ(frame.UserLandmarks.Records.GetSize(), 1);
    // A deleted record leaves the list but is kept in DeletedRecords.
    EXPECT_EQ(frame.UserLandmarks.DeletedRecords.GetSize(), 1);
    // The selection past the end is clamped at the next action.
    Focus(36);
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "北の印を削除しました"));
    const int beeps = Beeps();
    Press(KeyConfirm);
    EXPECT_EQ(Beeps(), beeps + 1) << "nothing left";
    EXPECT_TRUE(frame.LandmarkOrderIndex[0].IsEmpty());
    EXPECT_TRUE(Said(Say({ KeyExit }), "閉じる"));
    EXPECT_EQ(frame.ScreenId, ScreenMain);
}

TEST_F(PointScreensTest, UsingLandmarks)
{
    CMainFrame& frame = Frame();
    Press(270);
    ASSERT_EQ(frame.ScreenId, ScreenLandmarkList);
    const int north = LandmarkNamed(u"北の印");
    // The array for order 1 holds record indices sorted by distance: 0.001 degrees for 北の印 against
    // 0.002 for the other.
    ASSERT_EQ(frame.LandmarkOrderIndex[1][0], north) << "the nearest first";
    frame.MapLandmarkOrder = 1;
    Focus(ViewLandmarkPage, 0);
    EXPECT_TRUE(Said(Say({ 38 }), "出発地を北の印に設定しました"));
    // The route point remembers which landmark it came from by its record index, not by its row on
    // the page.
    EXPECT_EQ(frame.RouteStart.landmarkIndex, north);
    EXPECT_EQ(frame.ViewKind, ViewLandmarkPage);

    // Details with a description: at once; the hot keys are not the detail view's.
    Focus(ViewPointDetailButton);
    Press(KeyConfirm);
    EXPECT_EQ(frame.ViewKind, ViewDetail);
    EXPECT_EQ(frame.DetailText, CString(u"北の門の前"));
    // The start set above is cleared first; otherwise it could not be seen whether key 38 had set
    // it again from inside the detail view.
    frame.RouteStart.Clear();
    Press(38);
    EXPECT_FALSE(IsRoutePointSet(frame.RouteStart));
    Press(KeyExit);
    EXPECT_EQ(frame.ViewKind, ViewPointDetailButton);
    EXPECT_EQ(frame.ScreenId, ScreenLandmarkList);

    // Without one: the address of its position, shown and not stored.
    Focus(ViewLandmarkPage, 1);
    Press(KeyConfirm);
    WaitForTheJob();
    EXPECT_EQ(frame.ViewKind, ViewDetail);
    EXPECT_EQ(frame.DetailText, CString(kAddress));
    Press(KeyConfirm);
    EXPECT_EQ(frame.ViewKind, ViewLandmarkPage);
    EXPECT_TRUE(frame.UserLandmarks.Records[LandmarkNamed(u"南の印")].description.IsEmpty());

    Focus(ViewPointMapButton);
    // The selection is moved back to the first row by distance, 北の印, as the step before had left
    // it on the second.
    frame.MapLandmarkLine[1] = 0;
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "北の印へ移動します"));
    EXPECT_EQ(frame.ScreenId, ScreenCurrentMap);
    EXPECT_EQ(frame.CurrentPositionMap.CentreLatitude, frame.UserLandmarks.Records[north].latitude);
    EXPECT_EQ(frame.CurrentPositionMap.MarkerLatitude, centre.latitude);

    // An empty list: the details do nothing, the other actions beep after the virtual refusals.
    frame.UserLandmarks.Records.RemoveAll();
    frame.ScreenId = ScreenMain;
    // The screen is opened again after the clearing, so that its order arrays are built from the
    // empty list.
    Press(270);
    int beeps = Beeps();
    Focus(ViewPointDetailButton);
    Press(KeyConfirm);
    EXPECT_EQ(frame.ViewKind, ViewPointDetailButton);
    EXPECT_EQ(Beeps(), beeps);
    // One beep for each of the three actions; the count was taken before the details were tried,
    // which add none.
    for (int view : { ViewPointCurrentButton, ViewPointDestinationButton, ViewPointMapButton }) {
        Focus(view);
        Press(KeyConfirm);
    }
    EXPECT_EQ(Beeps(), beeps + 3);
    // With the list still empty, the virtual-mode refusal is the one thing said for the current
    // position, so that check comes before the one for a missing landmark.
    frame.VirtualMode = 2;
    Focus(ViewPointCurrentButton);
    EXPECT_EQ(Say({ KeyConfirm }), std::vector<std::string> { "仮想散歩中は設定できません" });
    frame.VirtualMode = 0;
}

} // namespace

} // namespace compass::test
