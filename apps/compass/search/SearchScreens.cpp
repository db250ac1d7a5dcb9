// The near search (screen 4), the keyword search's set-up (5) and results (6), and the landmark
// search (8): moving between the items, the range and category keys, starting a search of the
// set-up edited, and the point actions on the selected result.
#include "MainFrame.h"

#include "PointActions.h"
#include "ShellRequests.h"
#include "Vocabulary.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace search_screens {

constexpr int kMinRange = 50;
constexpr int kMaxRange = 10000;
constexpr int kRangeStep = 50;
constexpr int kLastCategoryLine = 8;
constexpr int kAllCategoriesLine = -1;
constexpr UINT kMarkKey = 16;
constexpr UINT kFirstKey = 30;
constexpr UINT kLastKey = 240;

constexpr UINT kLargerKeys[] = { 16384, 48, 144, 208, 212 };
constexpr UINT kSmallerKeys[] = { 8192, 24, 18, 22, 86 };

// Where the items of each search type stand in a cycle: the category item, the genre lists of
// the local-search web service, the places groups and types, the map-feature categories.
constexpr int kTypeItems0[] = { ViewCategoryItem };
constexpr int kTypeItems1[] = { ViewGenreList, ViewGenreList + 1, ViewGenreList + 2 };
constexpr int kTypeItems2[] = { ViewPlaceGroups, ViewPlaceTypes };
constexpr int kTypeItems3[] = { ViewOsmGenres };

// The landmark button of the result screens.
constexpr int kResultLandmarkButton = 42;
constexpr int kResultButtons[] = { ViewPointCurrentButton, ViewPointStartButton, ViewPointWaypointButton,
    ViewPointDestinationButton, kResultLandmarkButton, ViewPointDetailButton, ViewPointMapButton };
constexpr int kLandmarkCycle[] = { ViewFacilityList, ViewPointCurrentButton, ViewPointStartButton,
    ViewPointWaypointButton, ViewPointDestinationButton, ViewPointDetailButton, ViewPointMapButton,
    ViewSearchKinds, ViewSearchRadius, ViewKeyword, ViewFindButton, ViewCloseButton, ViewFacilityOrder };

bool Contains(std::initializer_list<int> views, int view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

template <class Keys> bool KeyIn(const Keys& keys, UINT key)
{
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

bool IsDetailView(int view)
{
    return view == ViewDetail || view == ViewDetailCloseButton;
}

// The point-action buttons of the result screens.
bool IsResultButton(int view)
{
    return std::find(std::begin(kResultButtons), std::end(kResultButtons), view) != std::end(kResultButtons);
}

// The items of a screen's cycle for a search type, in order.
std::vector<int> Cycle(int screen, int type)
{
    if (screen == ScreenLandmarkSearchResults) return { std::begin(kLandmarkCycle), std::end(kLandmarkCycle) };
    std::vector<int> cycle;
    if (screen != ScreenKeywordSearchSetup) {
        cycle.push_back(ViewFacilityList);
        cycle.insert(cycle.end(), std::begin(kResultButtons), std::end(kResultButtons));
    }
    cycle.push_back(ViewSearchMethods);
    if (screen != ScreenNearSearchResults) {
        cycle.push_back(ViewSearchKinds);
        cycle.push_back(ViewSearchRadius);
        cycle.push_back(ViewKeyword);
    } else {
        cycle.push_back(ViewSearchRadius);
    }
    switch (type) {
    case 1:
        cycle.insert(cycle.end(), std::begin(kTypeItems1), std::end(kTypeItems1));
        break;
    case 2:
        cycle.insert(cycle.end(), std::begin(kTypeItems2), std::end(kTypeItems2));
        break;
    case 3:
        cycle.insert(cycle.end(), std::begin(kTypeItems3), std::end(kTypeItems3));
        break;
    default:
        cycle.insert(cycle.end(), std::begin(kTypeItems0), std::end(kTypeItems0));
        break;
    }
    cycle.push_back(ViewFindButton);
    cycle.push_back(ViewCloseButton);
    if (screen != ScreenKeywordSearchSetup) cycle.push_back(ViewFacilityOrder);
    return cycle;
}

bool PlaceGroupChosen(const CMainFrame& frame)
{
    return frame.EditPlaceGroup >= 1 && frame.EditPlaceGroup < kPlaceTypeGroupCount;
}

// True when a move passes over the item: a genre level without a chosen genre above it, the
// places types without a group (the group then set to all), the range while the search is
// nationwide, a point action without results.
bool Passed(CMainFrame& frame, int screen, int view)
{
    if (view == ViewGenreList + 1) return frame.EditGenreCodes[0].IsEmpty();
    if (view == ViewGenreList + 2) return frame.EditGenreCodes[0].IsEmpty() || frame.EditGenreCodes[1].IsEmpty();
    if (view == ViewPlaceTypes && !PlaceGroupChosen(frame)) {
        frame.EditPlaceGroup = 0;
        return true;
    }
    if (view == ViewSearchRadius) return screen != ScreenNearSearchResults && frame.EditRangeOn == 0;
    if (IsResultButton(view)) return frame.ResultList.IsEmpty();
    return false;
}

// The item a move of 112 (forward) or 28 reaches from the focused one.
int NextItem(CMainFrame& frame, bool forward)
{
    const int screen = frame.ScreenId;
    const int view = frame.ViewKind;
    if (IsDetailView(view)) return view == ViewDetail ? ViewDetailCloseButton : ViewDetail;
    const std::vector<int> cycle = Cycle(screen, frame.EditSearchType);
    const auto at = std::find(cycle.begin(), cycle.end(), view);
    if (at == cycle.end()) return screen == ScreenKeywordSearchSetup ? ViewSearchMethods : ViewFacilityList;
    const std::size_t size = cycle.size();
    std::size_t position = static_cast<std::size_t>(at - cycle.begin());
    for (std::size_t n = 1; n < size; ++n) {
        position = forward ? (position + 1) % size : (position + size - 1) % size;
        if (!Passed(frame, screen, cycle[position])) return cycle[position];
    }
    return view;
}

// The set-up condition a screen edits.
SearchCondition& SetupOf(CMainFrame& frame)
{
    if (frame.ScreenId == ScreenNearSearchResults) return frame.NearSearchSetup;
    if (frame.ScreenId == ScreenLandmarkSearchResults) return frame.LandmarkSearchSetup;
    return frame.KeywordSearchSetup;
}

// The focused control's value read back, the genre levels below a changed one emptied and the
// places type reset for a changed group.
class GenreGuard {
public:
    explicit GenreGuard(CMainFrame& frame)
        : frame(frame)
        , level1(frame.EditGenreCodes[0])
        , level2(frame.EditGenreCodes[1])
        , group(frame.EditPlaceGroup)
    {
    }
    void Store()
    {
        frame.StoreControlValue();
        if (frame.EditGenreCodes[0] != level1) {
            for (int level = 1; level < 3; ++level) {
                frame.EditGenreNames[level].Empty();
                frame.EditGenreCodes[level].Empty();
            }
        } else if (frame.EditGenreCodes[1] != level2) {
            frame.EditGenreNames[2].Empty();
            frame.EditGenreCodes[2].Empty();
        }
    }
    ~GenreGuard()
    {
        if (frame.EditPlaceGroup != group) frame.EditPlaceType = 0;
    }

private:
    CMainFrame& frame;
    const CString level1;
    const CString level2;
    const int32_t group;
};

void MoveFocus(CMainFrame& frame, bool forward)
{
    GenreGuard genres(frame);
    genres.Store();
    // The first genre list is fetched before the step; its answer shows the screen.
    const bool fetching = frame.EditSearchType == 1 && frame.RequestYahooGenreCodes(0);
    frame.ViewKind = NextItem(frame, forward);
    if (!fetching) frame.RefreshScreen();
}

// The range field's keys: true when the key was one of them.
bool RangeKey(CMainFrame& frame, UINT key)
{
    int32_t& range = frame.EditRange;
    if (KeyIn(kLargerKeys, key)) {
        frame.StoreControlValue();
        if (range < kMaxRange) range = (range + kRangeStep) / kRangeStep * kRangeStep;
    } else if (KeyIn(kSmallerKeys, key)) {
        frame.StoreControlValue();
        if (range > kMinRange) range = (range - 1) / kRangeStep * kRangeStep;
    } else if (key == kLastKey) {
        range = kMaxRange;
    } else if (key == kFirstKey) {
        range = kMinRange;
    } else {
        return false;
    }
    frame.RefreshScreen();
    return true;
}

// The category item's keys: true when the key was one of them.
bool CategoryKey(CMainFrame& frame, UINT key)
{
    int32_t& cursor = frame.EditCategoryCursor;
    if (KeyIn(kLargerKeys, key)) {
        if (cursor >= kLastCategoryLine) {
            SendNullMessageBeep(32);
            return true;
        }
        ++cursor;
    } else if (KeyIn(kSmallerKeys, key)) {
        if (cursor < 0) {
            SendNullMessageBeep(32);
            return true;
        }
        --cursor;
    } else if (key == kLastKey) {
        cursor = kLastCategoryLine;
    } else if (key == kFirstKey) {
        cursor = kAllCategoriesLine;
    } else if (key == kMarkKey) {
        if (cursor < 0) {
            const bool none = frame.EditCategoryBits == 0;
            frame.EditCategoryBits = none ? -1 : 0;
            frame.Announce(none ? u"すべてのカテゴリをチェックしました" : u"すべてのカテゴリのチェックをはずしました",
                -1, -1, TRUE);
        } else {
            frame.EditCategoryBits ^= 1 << cursor;
        }
    } else {
        return false;
    }
    frame.RefreshScreen();
    return true;
}

// The lines of the order shown.
const CArray<ResultLine>& ShownLines(const CMainFrame& frame)
{
    return frame.EditSortType == 1 ? frame.ResultLinesByDistance : frame.ResultLinesByDirection;
}

// The selected line of the order shown, clamped to the lines; -1 without lines.
int SelectedShownLine(CMainFrame& frame)
{
    const int count = static_cast<int>(ShownLines(frame).GetSize());
    if (count == 0) return -1;
    int32_t& selected = frame.SelectedLine[frame.EditSortType == 1 ? 1 : 0];
    selected = std::clamp(selected, 0, count - 1);
    return selected;
}

// The result of the selected line, after the focused control was read; -1 without lines or for
// a line that points outside the results.
int SelectedResultIndex(CMainFrame& frame)
{
    frame.StoreControlValue();
    const int line = SelectedShownLine(frame);
    if (line < 0) return -1;
    const int index = ShownLines(frame)[line].index;
    return index >= 0 && index < frame.ResultList.GetSize() ? index : -1;
}

void CloseScreen(CMainFrame& frame)
{
    frame.StoreControlValue();
    SetupOf(frame).sortType = frame.EditSortType;
    frame.CloseSearchScreen();
}

// A point action of a result screen by its button (view) or hot key; false when neither names
// one the screen offers.
bool RunResultAction(CMainFrame& frame, int view, UINT hotKey)
{
    const bool landmarks = frame.ScreenId == ScreenLandmarkSearchResults;
    const PointActionBinding* binding
        = FindPointAction(view == kResultLandmarkButton ? static_cast<int>(ViewPointLandmarkButton) : view, hotKey);
    if (!binding || (landmarks && binding->action == PointAction::Landmark)) return false;
    if (binding->action == PointAction::Map) {
        frame.ShowResultsOnMap();
        return true;
    }
    if (binding->action == PointAction::CurrentPosition && (frame.VirtualMode == 2 || frame.VirtualMode == 3)) {
        frame.SetAsCurrentPosition(PlacePoint(), ViewFacilityList);
        return true;
    }
    if (binding->action == PointAction::Landmark && frame.LandmarkLimitReached()) return true;
    const int index = SelectedResultIndex(frame);
    if (index < 0) {
        if (binding->action != PointAction::Detail) SendNullMessageBeep(32);
        return true;
    }
    const PlacePoint place = frame.ResultList[index];
    if (frame.RunRoutePointAction(binding->action, place, ViewFacilityList)) return true;
    if (binding->action == PointAction::Detail) {
        frame.OpenResultDetail(index);
    } else if (place.landmarkIndex != -1) {
        frame.Announce(u"登録済みのランドマークです", -1, -1, TRUE);
        frame.ViewKind = ViewFacilityList;
        frame.RefreshScreen();
    } else {
        frame.RegisterAsLandmark(place);
    }
    return true;
}

// The hot keys act while the list, the order or a point-action button has the focus.
bool HotKeyFocus(int view)
{
    return view == ViewFacilityList || view == ViewFacilityOrder || IsResultButton(view);
}

// Activating the genre, places and search items of screens 4 to 6; true when it was one of them.
bool ActivateSetupItem(CMainFrame& frame, int view)
{
    const bool keywordScreen = frame.ScreenId != ScreenNearSearchResults;
    if (view == ViewGenreList || view == ViewGenreList + 1) {
        if (!frame.EditGenreCodes[view - ViewGenreList].IsEmpty()) {
            frame.ViewKind = view + 1;
            frame.RefreshScreen();
        } else {
            frame.StartScreenSearch();
        }
        return true;
    }
    if (view == ViewPlaceGroups && PlaceGroupChosen(frame)) {
        frame.ViewKind = ViewPlaceTypes;
        frame.RefreshScreen();
        return true;
    }
    if (Contains({ ViewGenreList + 2, ViewPlaceGroups, ViewPlaceTypes, ViewSearchRadius, ViewFindButton,
                     ViewOsmGenres, ViewSearchMethods },
            view)
        || (keywordScreen && (view == ViewKeyword || view == ViewSearchKinds))) {
        frame.StartScreenSearch();
        return true;
    }
    return false;
}

void Activate(CMainFrame& frame)
{
    const int view = frame.ViewKind;
    GenreGuard genres(frame);
    genres.Store();
    if (view == ViewFacilityList || view == ViewPointDetailButton) {
        RunResultAction(frame, ViewPointDetailButton, 0);
    } else if (IsDetailView(view)) {
        frame.CloseDetail(true);
    } else if (view == ViewCloseButton) {
        CloseScreen(frame);
    } else if (IsResultButton(view)) {
        RunResultAction(frame, view, 0);
    } else if (!ActivateSetupItem(frame, view)) {
        SendNullMessageBeep(32);
    }
}

// The keys of screens 4, 5 and 6.
int SearchScreenKey(CMainFrame& frame, UINT key)
{
    const int view = frame.ViewKind;
    if (key == KeyExit || key == KeyBack) {
        if (IsDetailView(view))
            frame.CloseDetail(true);
        else
            CloseScreen(frame);
        return 1;
    }
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(frame, key == KeyNextControl);
        return 1;
    }
    if (key == KeyConfirm) {
        Activate(frame);
        return 1;
    }
    if (view == ViewSearchRadius) return RangeKey(frame, key) ? 1 : 0;
    if (view == ViewCategoryItem) return CategoryKey(frame, key) ? 1 : 0;
    if (frame.ScreenId != ScreenKeywordSearchSetup && HotKeyFocus(view) && key != 0 && FindPointAction(0, key))
        return RunResultAction(frame, 0, key) ? 1 : 0;
    return 0;
}

} // namespace search_screens

int CMainFrame::OnNearSearchKey(UINT key, LPARAM)
{
    return search_screens::SearchScreenKey(*this, key);
}

int CMainFrame::OnKeywordSearchSetupKey(UINT key, LPARAM)
{
    return search_screens::SearchScreenKey(*this, key);
}

int CMainFrame::OnKeywordSearchKey(UINT key, LPARAM)
{
    return search_screens::SearchScreenKey(*this, key);
}

int CMainFrame::OnLandmarkSearchKey(UINT key, LPARAM)
{
    namespace ss = search_screens;
    const int view = ViewKind;
    if (key == KeyExit || key == KeyBack) {
        if (ss::IsDetailView(view))
            CloseDetail(true);
        else
            ss::CloseScreen(*this);
        return 1;
    }
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        ViewKind = ss::NextItem(*this, key == KeyNextControl);
        RefreshScreen();
        return 1;
    }
    if (key == KeyConfirm) {
        if (view == ViewFacilityList || view == ViewPointDetailButton) {
            ss::RunResultAction(*this, ViewPointDetailButton, 0);
        } else if (ss::IsDetailView(view)) {
            CloseDetail(true);
        } else if (view == ViewCloseButton) {
            ss::CloseScreen(*this);
        } else if ((view >= ViewPointCurrentButton && view <= ViewPointDestinationButton) || view == ViewPointMapButton) {
            ss::RunResultAction(*this, view, 0);
        } else if (ss::Contains({ ViewSearchRadius, ViewKeyword, ViewFindButton, ViewSearchKinds }, view)) {
            StartLandmarkSearch();
        } else {
            SendNullMessageBeep(32);
        }
        return 1;
    }
    if (view == ViewSearchRadius) return ss::RangeKey(*this, key) ? 1 : 0;
    // The landmark button's hot key goes on to the control: every result is a landmark.
    if (ss::HotKeyFocus(view) && view != ss::kResultLandmarkButton && key != 0 && FindPointAction(0, key))
        return ss::RunResultAction(*this, 0, key) ? 1 : 0;
    return 0;
}

void CMainFrame::StartScreenSearch()
{
    StoreControlValue();
    const bool near = ScreenId == ScreenNearSearchResults;
    SearchCondition& setup = near ? NearSearchSetup : KeywordSearchSetup;
    setup.searchType = EditSearchType;
    setup.sortType = EditSortType;
    setup.range = near || EditRangeOn == 1 ? (EditRange | kSearchCircle) : EditRange;
    switch (EditSearchType) {
    case 0:
        setup.categoryBits = EditCategoryBits;
        Announce(u"施設検索開始", -1, -1, FALSE);
        break;
    case 1:
        setup.genreCode.Empty();
        for (int level = 0; level < 3; ++level) {
            setup.genreNames[level] = EditGenreNames[level];
            setup.genreCodes[level] = EditGenreCodes[level];
        }
        // The deepest genre chosen; none under "すべて" at the first level.
        for (int level = 2; level >= 0 && !EditGenreCodes[0].IsEmpty(); --level)
            if (!EditGenreCodes[level].IsEmpty()) {
                setup.genreCode = EditGenreCodes[level];
                break;
            }
        Announce(u"ネットワーク検索開始", -1, -1, FALSE);
        break;
    case 2:
        setup.placeGroup = EditPlaceGroup;
        setup.placeType = EditPlaceType;
        Announce(u"ネットワーク検索開始", -1, -1, FALSE);
        break;
    case 3:
        setup.osmCategory = EditOsmCategory;
        Announce(u"ネットワーク検索開始", -1, -1, FALSE);
        break;
    default:
        break;
    }
    if (!near) setup.keyword = EditKeyword;
    // The refresh of ViewKind 60 on screen 3 or 5 starts the search and moves on to 4 or 6.
    ScreenId = near ? ScreenNearSearchStart : ScreenKeywordSearchSetup;
    ViewKind = ViewFacilityList;
    SelectedLine[0] = SelectedLine[1] = 0;
    RefreshScreen();
    if (near)
        SaveNearSearchSettings();
    else
        SaveKeywordSearchSettings();
}

void CMainFrame::StartLandmarkSearch()
{
    StoreControlValue();
    SearchCondition& setup = LandmarkSearchSetup;
    setup.sortType = EditSortType;
    setup.searchType = 0;
    setup.range = EditRangeOn == 1 ? (EditRange | kSearchCircle) : (EditRange & ~kSearchCircle);
    setup.categoryBits = kLandmarkCategory;
    setup.keyword = EditKeyword;
    SaveLandmarkSearchSettings();
    Announce(u"検索開始", -1, -1, FALSE);
    // The refresh of ViewKind 60 on screen 7 starts the search and moves on to screen 8.
    ScreenId = ScreenLandmarkSearchStart;
    ViewKind = ViewFacilityList;
    SelectedLine[0] = SelectedLine[1] = 0;
    RefreshScreen();
}

void CMainFrame::ShowResultsOnMap()
{
    const int index = search_screens::SelectedResultIndex(*this);
    if (index < 0) return;
    SelectedResult = index;
    // The places in the order shown, the map centred on the selected one.
    const CArray<ResultLine>& lines = search_screens::ShownLines(*this);
    CArray<PlacePoint> places;
    int chosen = 0;
    for (const ResultLine& line : lines) {
        if (line.index < 0 || line.index >= ResultList.GetSize()) continue;
        if (line.index == index) chosen = static_cast<int>(places.GetSize());
        places.Add(ResultList[line.index]);
    }
    ShowPlacesOnMap(places, ResultCentre, chosen);
}
