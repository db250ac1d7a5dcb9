// The current view drawn on the controls: a row per group of views, each drawing from the
// frame's fields with the builders.
#include "MainFrame.h"

#include "Vocabulary.h"

namespace {

using Draw = void (*)(CMainFrame& frame);

// Draws the control for the frame's current ViewKind. CMainFrame::RefreshScreen looks the view up
// in kViewRows and calls that row's function, which reads the frame's fields and hands them to a
// builder of the frame. Functions that serve a run of views work out which one is meant from the
// distance between ViewKind and the run's first view. Drawing has effects of its own: the main
// status text is emptied once announced, a facility selection may be clamped, and the facility
// list view starts a search while a search set-up screen is showing.
CStringArray Items(std::initializer_list<const char16_t*> texts)
{
    CStringArray items;
    for (const char16_t* text : texts)
        items.Add(text);
    return items;
}

// Any nonzero value reads as on, so this takes a masked bit such as 4 or a stored distance such as
// 20 as well as a plain 0 or 1.
const char16_t* OnOff(int32_t value)
{
    return value ? u"オン" : u"オフ";
}

void DrawMainStatus(CMainFrame& frame)
{
    // The calibration screen uses ViewMainStatus too, so without this test a refresh there would
    // announce and empty the text kept for the main screen.
    if (frame.ScreenId != ScreenMain) return;
    frame.Announce(frame.MainStatusText, -1, -1, FALSE);
    // A text is announced once; a later refresh must not repeat it.
    frame.MainStatusText.Empty();
}

void DrawPointText(CMainFrame& frame)
{
    // Indexed by the distance from ViewAddressResult: view 1 takes entry 0, and views 3 to 5 take
    // entries 2 to 4. Entry 1 would be ViewDetail, which has its own draw function, and only keeps
    // the later labels in place.
    static const char16_t* const kLabels[] = { u"住所検索結果", u"", u"現在住所", u"現在地", u"選択地点" };
    frame.ShowReadOnlyLine(kLabels[frame.ViewKind - ViewAddressResult], frame.CurrentPoint.name);
}

void DrawDetail(CMainFrame& frame)
{
    frame.ShowReadOnlyDetail(u"詳細", frame.DetailText);
}

void DrawCrossingText(CMainFrame& frame)
{
    frame.ShowReadOnlyLine(CString(), frame.CrossingText);
}

void DrawBrailleMap(CMainFrame& frame)
{
    frame.ShowBrailleMapView();
}

void DrawEditField(CMainFrame& frame)
{
    switch (frame.ViewKind) {
    case ViewLandmarkName:
        frame.ShowEditField(u"名前", frame.EditedLandmark.name, 0);
        break;
    case ViewLandmarkDescription:
        frame.ShowMultiLineEdit(u"詳細", frame.EditedLandmark.description);
        break;
    case ViewLandmarkLatitude:
        frame.ShowEditField(u"緯度", frame.EditedLandmark.latitudeText, 0);
        break;
    case ViewLandmarkLongitude:
        frame.ShowEditField(u"経度", frame.EditedLandmark.longitudeText, 0);
        break;
    case ViewSearchRadius: {
        // The radius is kept as a number, so its text is made anew for every draw.
        CString radius;
        radius.Format(u"%d", frame.EditRange);
        frame.ShowEditField(u"検索半径", radius, 1);
        break;
    }
    case ViewKeyword:
        frame.ShowEditField(u"検索ワード", frame.EditKeyword, 0);
        break;
    case ViewPhoneAddress:
        frame.ShowEditField(u"IP", frame.PhoneAddressEditText, 1);
        break;
    case ViewFullAddress:
        frame.ShowEditField(u"住所入力", frame.FullAddressText, 0);
        break;
    default: {
        // Views 16 to 21 end up here, the six address levels: view 18 gives level 2, the third
        // label and filter. A new edit view numbered below ViewAddressLevelField needs its own
        // case, or the level would be negative.
        const int level = frame.ViewKind - ViewAddressLevelField;
        frame.ShowEditField(AddressLevelLabels[level], frame.AddressLevelFilter[level], 0);
        break;
    }
    }
}

// The category item of the facility category settings, or of the search set-up elsewhere.
void DrawCategoryItem(CMainFrame& frame)
{
    // The settings screen has its own cursor and mask, so ticks made there do not touch the search
    // set-up's.
    const bool settings = frame.ScreenId == ScreenCategorySettings;
    const int cursor = settings ? frame.FormCategoryCursor : frame.EditCategoryCursor;
    const int32_t bits = settings ? frame.FormCategoryMask : frame.EditCategoryBits;
    // A cursor outside the categories, such as the -1 the settings screen opens on, is the row for
    // all of them. Its text names what pressing it will do: with any bit set it offers to clear,
    // with none set it offers to tick everything.
    if (cursor < 0 || cursor >= kFacilityCategoryCount) {
        frame.ShowValueItem(
            bits ? u"すべてのカテゴリのチェックをはずす" : u"すべてのカテゴリをチェックする", u"ボタン");
        return;
    }
    // Bit n of the mask belongs to category n. With bits 5, cursor 2 gives 5 & 4 = 4 and reads as
    // on, while cursor 1 gives 5 & 2 = 0 and reads as off.
    frame.ShowValueItem(CString(FacilityCategoryNames[cursor]) + u":", OnOff(bits & (1 << cursor)));
}

void DrawSettingItem(CMainFrame& frame)
{
    const RouteSearchOptions& route = frame.FormRouteSettings;
    switch (frame.ViewKind) {
    // Speed and stride are two choices over the one field FormCorrectionKind, 0 for speed and 1
    // for stride, so they can't both show as chosen.
    case ViewSpeedCorrection:
        frame.ShowChoiceItem(u"歩行補正モード:", u"歩行速度", frame.FormCorrectionKind == 0);
        break;
    case ViewStrideCorrection:
        frame.ShowChoiceItem(u"歩行補正モード:", u"歩幅", frame.FormCorrectionKind == 1);
        break;
    case ViewMapMatchingCheck:
        frame.ShowCheckItem(u" ", u"道路マッチングを使用する", frame.FormUseMapMatching != 0);
        break;
    case ViewCategoryItem:
        DrawCategoryItem(frame);
        break;
    case ViewSixteenPoints:
        frame.ShowCheckItem(u" ", u"16方位読み", frame.FormSixteenPoint != 0);
        break;
    case ViewUseHighway:
        frame.ShowValueItem(u"高速道路を使用する:", OnOff(route.UseHighway));
        break;
    case ViewRoadAngleCheck:
        frame.ShowCheckItem(u" ", u"道路マッチングに方位情報を使用する", frame.FormMmUseRoadAngle != 0);
        break;
    case ViewPreferStraight:
        frame.ShowValueItem(u"直進を優先して検索:", OnOff(route.SearchType));
        break;
    case ViewStraightGuide:
        frame.ShowValueItem(u"直進案内:", OnOff(route.StraightGuide));
        break;
    case ViewReverseGuide:
        frame.ShowValueItem(u"逆走案内:", OnOff(route.ReverseGuide));
        break;
    case ViewAutoReroute:
        // This field holds a distance and not a flag; 0 is off and anything else reads as on.
        frame.ShowValueItem(u"自動再検索:", OnOff(frame.FormAutoReroute));
        break;
    case ViewGpsInfoLine:
        // With no lines, or an index past them, no builder is called.
        if (frame.GpsInfoLineIndex >= 0 && frame.GpsInfoLineIndex < frame.GpsInfoLines.GetSize())
            frame.ShowValueItem(frame.GpsInfoLines[frame.GpsInfoLineIndex], CString());
        break;
    case ViewHeading360:
        frame.ShowCheckItem(u" ", u"360度方位情報表示", frame.FormHeading360 != 0);
        break;
    default:
        break;
    }
}

void DrawButton(CMainFrame& frame)
{
    // The table sends views 35 to 58 here, so ButtonOfView has to give a button for each number in
    // that range.
    frame.ButtonOfView(frame.ViewKind)->DisplayItem(1);
}

// The search of the set-up of screen 3, 5 or 7 started around the walker; the screen moves on to
// its results, which the search's end shows.
void StartScreenSearch(CMainFrame& frame)
{
    const bool landmarks = frame.ScreenId == ScreenLandmarkSearchStart;
    const SearchCondition& setup = landmarks      ? frame.LandmarkSearchSetup
        : frame.ScreenId == ScreenNearSearchStart ? frame.NearSearchSetup
                                                  : frame.KeywordSearchSetup;
    // A landmark search takes the method 0 path whatever searchType its set-up holds.
    const int method = landmarks ? 0 : setup.searchType;
    if (method == 0) {
        // Copied before the start, because the start call takes no argument that could carry the
        // condition.
        frame.PendingSearch = setup;
        frame.StartSearchAtCurrentPosition();
    } else if (method >= 1 && method <= 3) {
        frame.WebSearchCondition = setup;
        if (method == 1) frame.RequestYahooLocalSearch();
        if (method == 2) frame.RequestGooglePlacesSearch();
        if (method == 3) frame.RequestOverpassSearch();
    } else {
        // With any other method no search begins, so the screen must stay on the set-up.
        return;
    }
    // Relies on each results screen being numbered right after its set-up: 3 to 4, 5 to 6, 7 to 8.
    // The step also keeps the next refresh from starting the same search again.
    frame.ScreenId += 1;
}

void DrawFacilityOrder(CMainFrame& frame)
{
    frame.ShowList(u"施設表示順", Items({ u"方向を優先", u"距離を優先" }), frame.EditSortType);
}

void DrawFacilityListOrSearch(CMainFrame& frame)
{
    // On the three set-up screens, arriving at this view is the command to search, so a refresh
    // there is not a mere redraw.
    const int screen = frame.ScreenId;
    if (screen == ScreenNearSearchStart || screen == ScreenKeywordSearchSetup
        || screen == ScreenLandmarkSearchStart) {
        StartScreenSearch(frame);
        return;
    }
    // Only 1 means by distance; every other value falls back to direction, so the index into
    // SelectedLine is 0 or 1.
    const int order = frame.EditSortType == 1 ? 1 : 0;
    const CArray<ResultLine>& lines = order == 1 ? frame.ResultLinesByDistance : frame.ResultLinesByDirection;
    CStringArray texts;
    for (const ResultLine& line : lines)
        texts.Add(line.text);
    // Each order keeps its own selection. This is a reference, so the clamp below stays in the
    // frame: with 5 lines a selection of 7 becomes 4, and with no lines it becomes -1.
    int32_t& selected = frame.SelectedLine[order];
    if (selected >= texts.GetSize()) selected = static_cast<int32_t>(texts.GetSize()) - 1;
    frame.ShowList(u"施設リスト", texts, selected);
}

void DrawCompassDevices(CMainFrame& frame)
{
    frame.ShowList(u"コンパスデバイス選択", frame.CompassChoiceItems, frame.CompassChoiceIndex);
}

void DrawGpsDevices(CMainFrame& frame)
{
    frame.ShowList(u"GPSデバイス選択", frame.GpsChoiceItems, frame.GpsChoiceIndex);
}

void DrawLandmarkOrder(CMainFrame& frame)
{
    frame.ShowList(u"施設表示順", Items({ u"リスト順", u"距離を優先" }), frame.MapLandmarkOrder);
}

void DrawLandmarkPage(CMainFrame& frame)
{
    frame.ShowLandmarkPage();
}

void DrawCityList(CMainFrame& frame)
{
    // Views 65 to 67 become 0 to 2, for region, country and city.
    frame.ShowCityTableList(frame.ViewKind - ViewRegionList);
}

void DrawBluetoothDevices(CMainFrame& frame)
{
    CStringArray names;
    // Listed in the order of BtDevices.Devices without leaving any out, because
    // ApplySensorSettings uses ListSelection directly as an index into that array.
    for (const BtDevice& device : frame.BtDevices.Devices)
        names.Add(device.name);
    frame.ShowList(u"デバイスリスト", names, frame.ListSelection);
}

void DrawDeclinationRegions(CMainFrame& frame)
{
    CStringArray names;
    for (const char16_t* name : RegionNames)
        names.Add(name);
    frame.ShowList(u"磁気偏角設定 地方選択 ", names, frame.DeclinationRegion);
}

void DrawDeclinationPrefectures(CMainFrame& frame)
{
    CStringArray names;
    // Region 0 lists every prefecture, another region only its own. The selection handed over
    // below is therefore a position in the filtered list and not an index into PrefectureNames.
    for (int i = 0; i < kPrefectureCount; ++i)
        if (frame.DeclinationRegion == 0 || PrefectureRegions[i].region == frame.DeclinationRegion)
            names.Add(PrefectureNames[i]);
    frame.ShowList(u"磁気偏角設定 都道府県選択 ", names, frame.DeclinationPrefecture);
}

void DrawAddressLevelList(CMainFrame& frame)
{
    frame.ShowAddressLevelList(frame.ViewKind - ViewAddressLevelList);
}

// A genre list of the local-search web service: its items with the chosen genre selected, under
// the caption it was fetched for.
void ShowGenreList(CMainFrame& frame, int level)
{
    const CString& caption = frame.GenreListFetchedFor[level];
    // A caption that is empty or a single space gives way to the fixed label of the level.
    const CString label
        = caption.IsEmpty() || caption == u" " ? CString(GenreLevelLabels[level]) : caption + u":";
    const CStringArray& codes = frame.GenreCodeLists[level];
    // Stays at the first entry when the chosen code is not in the list. The position found among
    // the codes is used for the names, so both lists must keep the same order.
    int selection = 0;
    for (INT_PTR i = 0; i < codes.GetSize(); ++i)
        if (codes[i] == frame.EditGenreCodes[level]) selection = static_cast<int>(i);
    frame.ShowList(label, frame.GenreNameLists[level], selection);
}

void DrawGenreList(CMainFrame& frame)
{
    const int level = frame.ViewKind - ViewGenreList;
    // Levels 2 and 3 are fetched for the genre chosen above them first.
    if (level > 0 && frame.RequestYahooGenreCodes(level)) return;
    // Reached at level 0, or when the request above returned false; when it returns true, this
    // draw ends without showing a list.
    ShowGenreList(frame, level);
}

void DrawOsmGenres(CMainFrame& frame)
{
    CStringArray names;
    for (int i = 0; i < kOsmCategoryCount; ++i)
        names.Add(GetOsmCategoryName(i));
    frame.ShowList(u"ジャンル", names, frame.EditOsmCategory);
}

void DrawPlaceGroups(CMainFrame& frame)
{
    CStringArray names;
    for (int i = 0; i < kPlaceTypeGroupCount; ++i)
        names.Add(GetGooglePlaceGroupName(i));
    frame.ShowList(u"ジャンル", names, frame.EditPlaceGroup);
}

void DrawPlaceTypes(CMainFrame& frame)
{
    const int group = frame.EditPlaceGroup;
    if (group < 1 || group >= kPlaceTypeGroupCount) frame.EditPlaceGroup = 0;
    CStringArray labels;
    // The number of types in a group is not known here; the first empty label ends the list, so a
    // group's labels can't have a gap.
    for (int i = 0;; ++i) {
        const CString label = GetGooglePlaceTypeLabel(group, i);
        if (label.IsEmpty()) break;
        labels.Add(label);
    }
    frame.ShowList(GetGooglePlaceGroupName(group), labels, frame.EditPlaceType);
}

void DrawPositioningModes(CMainFrame& frame)
{
    frame.ShowList(u"デッドレコニング設定", Items({ u"GPSのみ", u"デッドレコニングのみ", u"ハイブリッド" }),
        frame.FormPositioningMode);
}

void DrawWalkSpeeds(CMainFrame& frame)
{
    CStringArray speeds;
    // Ten entries from 0.6 to 1.5 m/s, counted in thousandths. Entry i stands for 600 + 100 * i,
    // so index 3 is 900 and reads 0.9 m/s. The walking settings convert with the same base and
    // step, and all these places must change together.
    for (int k = 600; k <= 1500; k += 100) {
        CString speed;
        speed.Format(u"%3.1lf m/s", k * 0.001);
        speeds.Add(speed);
    }
    frame.ShowList(u"歩行速度", speeds, frame.FormSpeedIndex);
}

void DrawStrides(CMainFrame& frame)
{
    CStringArray strides;
    // Ten entries in millimetres, shown in centimetres: index 4 is 500 + 50 * 4 = 700 and reads 70
    // cm. The walking settings use the same base and step.
    for (int k = 500; k <= 950; k += 50) {
        CString stride;
        stride.Format(u"%d cm", k / 10);
        strides.Add(stride);
    }
    frame.ShowList(u"歩幅", strides, frame.FormStrideIndex);
}

void DrawSearchMethods(CMainFrame& frame)
{
    frame.ShowList(u"検索方法", Items({ u"ローカル", u"ネットワーク(YAHOO)", u"ネットワーク(Google Place)" }),
        frame.EditSearchType);
}

void DrawSearchKinds(CMainFrame& frame)
{
    // The range search is the first item but its flag is 1, so the value is turned round: 1
    // selects item 0 and 0 selects item 1.
    frame.ShowList(
        u"検索種別", Items({ u"現在地からの範囲指定検索", u"全国から検索" }), 1 - frame.EditRangeOn);
}

void DrawRoadChoice(CMainFrame& frame)
{
    CStringArray roads;
    // No more than four candidates are listed, however many were found; a count of 0 gives an
    // empty list.
    for (int i = 0; i < std::min<int32_t>(frame.MatchCandidateCount, 4); ++i)
        roads.Add(frame.MatchCandidateTexts[i]);
    // Manual matching keeps its choice in a form field; any other screen showing this view uses
    // VwCandidateSelection.
    const int chosen
        = frame.ScreenId == ScreenManualMatching ? frame.FormRoadChoice : frame.VwCandidateSelection;
    frame.ShowList(u"道路選択", roads, chosen);
}

void DrawHeadingList(CMainFrame& frame)
{
    frame.ShowHeadingList();
}

void DrawCrossingLinks(CMainFrame& frame)
{
    frame.ShowCrossingLinkList();
}

void DrawRoutePoints(CMainFrame& frame)
{
    frame.ShowRoutePointList();
}

void DrawRouteResult(CMainFrame& frame)
{
    frame.ShowRouteResultList();
}

void DrawAddressDisplayLevels(CMainFrame& frame)
{
    frame.ShowList(u"住所検索結果表示レベル", Items({ u"1", u"2", u"3" }), frame.FormAddressLevel);
}

void DrawRadarRanges(CMainFrame& frame)
{
    frame.ShowList(u"レーダー範囲", Items({ u"小", u"大" }), frame.FormRadarSize);
}

struct ViewRow {
    // Both ends belong to the run. Runs must not overlap, since the first row that matches is the
    // one drawn.
    int first;
    int last;
    Draw draw;
};

// The views by ViewKind; a view without a row draws nothing.
constexpr ViewRow kViewRows[] = {
    { ViewMainStatus, ViewMainStatus, DrawMainStatus },
    { ViewAddressResult, ViewAddressResult, DrawPointText },
    { ViewDetail, ViewDetail, DrawDetail },
    { ViewCurrentAddress, ViewChosenPoint, DrawPointText },
    { ViewCrossingText, ViewCrossingText, DrawCrossingText },
    { ViewBrailleMap, ViewBrailleMap, DrawBrailleMap },
    { ViewLandmarkName, ViewAddressLevelField + 5, DrawEditField },
    { ViewSpeedCorrection, ViewHeading360, DrawSettingItem },
    { ViewFirstButton, ViewLastButton, DrawButton },
    { ViewFacilityOrder, ViewFacilityOrder, DrawFacilityOrder },
    { ViewFacilityList, ViewFacilityList, DrawFacilityListOrSearch },
    { ViewCompassDevices, ViewCompassDevices, DrawCompassDevices },
    { ViewGpsDevices, ViewGpsDevices, DrawGpsDevices },
    { ViewLandmarkOrder, ViewLandmarkOrder, DrawLandmarkOrder },
    { ViewLandmarkPage, ViewLandmarkPage, DrawLandmarkPage },
    { ViewRegionList, ViewCityList, DrawCityList },
    { ViewDeviceList, ViewDeviceList, DrawBluetoothDevices },
    { ViewDeclinationRegions, ViewDeclinationRegions, DrawDeclinationRegions },
    { ViewDeclinationPrefectures, ViewDeclinationPrefectures, DrawDeclinationPrefectures },
    { ViewAddressLevelList, ViewAddressLevelList + 5, DrawAddressLevelList },
    { ViewGenreList, ViewGenreList + 2, DrawGenreList },
    { ViewOsmGenres, ViewOsmGenres, DrawOsmGenres },
    { ViewPlaceGroups, ViewPlaceGroups, DrawPlaceGroups },
    { ViewPlaceTypes, ViewPlaceTypes, DrawPlaceTypes },
    { ViewPositioningModes, ViewPositioningModes, DrawPositioningModes },
    { ViewWalkSpeeds, ViewWalkSpeeds, DrawWalkSpeeds },
    { ViewStrides, ViewStrides, DrawStrides },
    { ViewSearchMethods, ViewSearchMethods, DrawSearchMethods },
    { ViewSearchKinds, ViewSearchKinds, DrawSearchKinds },
    { ViewRoadChoice, ViewRoadChoice, DrawRoadChoice },
    { ViewHeadingList, ViewHeadingList, DrawHeadingList },
    { ViewCrossingLinks, ViewCrossingLinks, DrawCrossingLinks },
    { ViewRoutePoints, ViewRoutePoints, DrawRoutePoints },
    { ViewRouteResult, ViewRouteResult, DrawRouteResult },
    { ViewAddressLevels, ViewAddressLevels, DrawAddressDisplayLevels },
    { ViewRadarRanges, ViewRadarRanges, DrawRadarRanges },
};

} // namespace

// Takes the first row whose range holds ViewKind and stops there; view 18, for example, falls in
// the run 8 to 21 and goes to DrawEditField. The row's function gets only the frame, so ViewKind
// and ScreenId must be set before the call.
void CMainFrame::RefreshScreen()
{
    // The menu and the prompt own the display meanwhile.
    if (InputLayer != LayerScreen) return;
    for (const ViewRow& row : kViewRows)
        if (ViewKind >= row.first && ViewKind <= row.last) {
            row.draw(*this);
            return;
        }
}
