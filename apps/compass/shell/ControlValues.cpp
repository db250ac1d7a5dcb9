// What the user did in the focused control, read back into the frame before a key acts on it:
// an edit field's text or a list's selection.
#include "MainFrame.h"

#include "TivWinApp.h"
#include "Vocabulary.h"

#include <algorithm>

namespace {

// Metres, both ends allowed. The message in StoreSearchRadius spells out the same two limits, so
// it has to change with them.
constexpr int kMinRadius = 1;
constexpr int kMaxRadius = 10000;

// The index of the first entry holding the id; 0 when none does.
template <class Entries, class IdOf> int32_t PositionOfId(const Entries& entries, int id, IdOf idOf)
{
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (idOf(entries[i]) == id) return static_cast<int32_t>(i);
    // Zero is also the result for a match in the first place, so a caller cannot tell a missing
    // item from one at the top.
    return 0;
}

// An order switch between two lists of the same items: the item chosen in the old order stays
// chosen in the new one. selected: each order's chosen position. A selection that is neither
// order changes nothing.
template <class Entries, class IdOf>
void SwitchOrderKeepingItem(int32_t& order, int32_t (&selected)[2], int chosen, const Entries& first,
    const Entries& second, IdOf idOf)
{
    if (chosen == order || (chosen != 0 && chosen != 1)) return;
    // Any order but 1 counts as 0, so that old can index the two-entry array.
    const int old = order == 1 ? 1 : 0;
    const Entries& before = old == 0 ? first : second;
    // The old position is checked before it is used to read the item's id. For example, with ids
    // 7, 3, 9 in the first list and 9, 7, 3 in the second, position 1 of order 0 is id 3, and
    // order 1 gets position 2.
    if (selected[old] < 0 || selected[old] >= before.GetSize())
        selected[chosen] = 0;
    else
        selected[chosen] = PositionOfId(chosen == 0 ? first : second, idOf(before[selected[old]]), idOf);
    order = chosen;
}

// The declination region chosen, the prefecture carried over between a region's list and the
// full table.
void ChooseDeclinationRegion(CMainFrame& frame, int region)
{
    // Region 0 is the full table. There DeclinationPrefecture is an index into PrefectureRegions;
    // in any other region it is a position within that region's own list, so it has to be
    // converted when the region changes.
    const int old = frame.DeclinationRegion;
    frame.DeclinationRegion = region;
    if (region == old) return;
    int32_t& prefecture = frame.DeclinationPrefecture;
    if (region == 0) {
        // The row matching both the old region and the position gives the table index: if row 12
        // holds region 3 and position 4, then position 4 of region 3 becomes 12. Without a match
        // the first prefecture stays chosen.
        const int position = prefecture;
        prefecture = 0;
        for (int i = 0; i < kPrefectureCount; ++i)
            if (PrefectureRegions[i].region == old && PrefectureRegions[i].position == position) {
                prefecture = i;
                break;
            }
    } else if (old == 0 && prefecture >= 0 && prefecture < kPrefectureCount
        && PrefectureRegions[prefecture].region == region) {
        // The way back from the full table: the row itself tells its position in the region's
        // list.
        prefecture = PrefectureRegions[prefecture].position;
    } else {
        // A position in one region's list means nothing in another's, and a prefecture outside the
        // new region has no line there, so the choice goes to the first line.
        prefecture = 0;
    }
}

void StoreSearchRadius(CMainFrame& frame, const CString& text)
{
    const long radius = WideStrToLong(text.GetString());
    frame.EditRange = static_cast<int32_t>(radius);
    if (radius >= kMinRadius && radius <= kMaxRadius) return;
    // EditRange leaves here within the limits: 0 becomes 1 and 20000 becomes 10000, and the user
    // is told. A value in range is kept without a word.
    frame.EditRange = radius < kMinRadius ? kMinRadius : kMaxRadius;
    frame.Announce(u"検索範囲は1から10000メートルの数値で指定してください", -1, -1, TRUE);
}

void StoreEditText(CMainFrame& frame, const CString& text)
{
    // Text is stored as typed, the latitude and longitude included; only the radius is turned into
    // a number and checked here.
    switch (frame.ViewKind) {
    case ViewPhoneAddress:
        frame.PhoneAddressEditText = text;
        break;
    case ViewKeyword:
        frame.EditKeyword = text;
        break;
    case ViewLandmarkName:
        frame.EditedLandmark.name = text;
        break;
    case ViewLandmarkDescription:
        frame.EditedLandmark.description = text;
        break;
    case ViewLandmarkLatitude:
        frame.EditedLandmark.latitudeText = text;
        break;
    case ViewLandmarkLongitude:
        frame.EditedLandmark.longitudeText = text;
        break;
    case ViewSearchRadius:
        StoreSearchRadius(frame, text);
        break;
    case ViewFullAddress:
        frame.FullAddressText = text;
        break;
    default:
        frame.LevelEditText = text;
        break; // the six level fields
    }
}

// The chosen row's name of an address level list, and the levels below loaded again.
void StoreAddressLevel(CMainFrame& frame, int level, int row)
{
    // A row outside the list, such as -1, keeps the earlier name and leaves the lower levels as
    // they are.
    if (row < 0 || row >= frame.AddressLevelRows.GetSize()) return;
    frame.AddressLevelSelection[level] = frame.AddressLevelRows[row];
    // Levels run from 0 to 5, so the last has none below it to load. The load is done even when
    // the same row is stored again.
    if (level < 5) frame.LoadAddressLevel(level + 1);
}

void StoreGenre(CMainFrame& frame, int level, int row)
{
    // Both are emptied first so that a name never stays beside the code of another genre: a row
    // missing from either list leaves both empty.
    frame.EditGenreNames[level].Empty();
    frame.EditGenreCodes[level].Empty();
    if (row < 0 || row >= frame.GenreNameLists[level].GetSize()
        || row >= frame.GenreCodeLists[level].GetSize())
        return;
    frame.EditGenreNames[level] = frame.GenreNameLists[level][row];
    frame.EditGenreCodes[level] = frame.GenreCodeLists[level][row];
}

void StoreCityChoice(CMainFrame& frame, int level, int row)
{
    // Compared before the new row overwrites the old one. The lower choices index lists that
    // belong to the higher choice, so a new region sets country and city back to 0 and a new
    // country only the city; storing the same row again keeps them.
    const bool changed = frame.CityChoice[level] != row;
    frame.CityChoice[level] = row;
    if (!changed) return;
    for (int below = level + 1; below < 3; ++below)
        frame.CityChoice[below] = 0;
}

// The page keys keep the landmark position themselves; a key the list took (a letter) moved
// within the page shown.
void StoreLandmarkLine(CMainFrame& frame, int row)
{
    const int order = frame.MapLandmarkOrder == 1 ? 1 : 0;
    const int count = static_cast<int>(frame.LandmarkOrderIndex[order].GetSize());
    if (row < 0 || row >= count) return;
    // The same clamp and rounding as in ShowLandmarkPage, so that row is counted from the page
    // really shown. With pages of ten, position 23 and row 5 would give 20 + 5 = 25. The row check
    // above also rules out an empty list, for which the clamp's upper bound would be -1.
    const int shown = std::clamp(frame.MapLandmarkLine[order], 0, count - 1);
    frame.MapLandmarkLine[order]
        = std::min(shown / CMainFrame::kLandmarkPageSize * CMainFrame::kLandmarkPageSize + row, count - 1);
}

void StoreListSelection(CMainFrame& frame, int row)
{
    // A level is the view's offset from the first view of its family, so the views of a family
    // must stay consecutive and in level order.
    const int view = frame.ViewKind;
    if (view >= ViewAddressLevelList && view <= ViewAddressLevelList + 5) {
        StoreAddressLevel(frame, view - ViewAddressLevelList, row);
        return;
    }
    if (view >= ViewGenreList && view <= ViewGenreList + 2) {
        StoreGenre(frame, view - ViewGenreList, row);
        return;
    }
    if (view >= ViewRegionList && view <= ViewCityList) {
        StoreCityChoice(frame, view - ViewRegionList, row);
        return;
    }
    switch (view) {
    case ViewFacilityOrder:
        // Order 0 is by direction and order 1 by distance; line.index is what identifies the same
        // result in both.
        SwitchOrderKeepingItem(frame.EditSortType, frame.SelectedLine, row, frame.ResultLinesByDirection,
            frame.ResultLinesByDistance, [](const ResultLine& line) { return line.index; });
        break;
    case ViewFacilityList:
        frame.SelectedLine[frame.EditSortType == 1 ? 1 : 0] = row;
        break;
    case ViewCompassDevices:
        frame.CompassChoiceIndex = row;
        frame.CompassChoiceText = frame.List->GetText(row);
        break;
    case ViewGpsDevices:
        frame.GpsChoiceIndex = row;
        frame.GpsChoiceText = frame.List->GetText(row);
        break;
    case ViewLandmarkOrder:
        // Each entry is itself the landmark's place in UserLandmarks.Records, so it serves as its
        // own id.
        SwitchOrderKeepingItem(frame.MapLandmarkOrder, frame.MapLandmarkLine, row,
            frame.LandmarkOrderIndex[0], frame.LandmarkOrderIndex[1],
            [](uint16_t landmark) { return static_cast<int>(landmark); });
        break;
    case ViewLandmarkPage:
        StoreLandmarkLine(frame, row);
        break;
    case ViewDeviceList:
        frame.ListSelection = row;
        break;
    case ViewDeclinationRegions:
        ChooseDeclinationRegion(frame, row);
        break;
    case ViewDeclinationPrefectures:
        frame.DeclinationPrefecture = row;
        break;
    case ViewOsmGenres:
        frame.EditOsmCategory = row;
        break;
    case ViewPlaceGroups:
        frame.EditPlaceGroup = row;
        break;
    case ViewPlaceTypes:
        frame.EditPlaceType = row;
        break;
    case ViewPositioningModes:
        frame.FormPositioningMode = row;
        break;
    case ViewWalkSpeeds:
        frame.FormSpeedIndex = row;
        break;
    case ViewStrides:
        frame.FormStrideIndex = row;
        break;
    case ViewSearchMethods:
        // The map-feature search of a saved set-up has no line: without a selection it stays.
        if (row >= 0) frame.EditSearchType = row;
        break;
    case ViewSearchKinds:
        // The lines run opposite to the flag: row 0 stores 1 and row 1 stores 0.
        frame.EditRangeOn = 1 - row;
        break;
    case ViewRoadChoice:
        // Two screens share this view. VwCandidateSelection also picks the headings that
        // ShowHeadingList offers, so the manual matching screen keeps its choice apart.
        if (frame.ScreenId == ScreenManualMatching)
            frame.FormRoadChoice = row;
        else
            frame.VwCandidateSelection = row;
        break;
    case ViewHeadingList:
        frame.VwChoiceSelection = row;
        break;
    case ViewCrossingLinks:
        frame.CrossingSelection = row;
        break;
    case ViewRoutePoints:
        frame.FormRoutePointChoice = row;
        break;
    case ViewRouteResult:
        frame.RouteResultChoice = row;
        break;
    case ViewAddressLevels:
        frame.FormAddressLevel = row;
        break;
    case ViewRadarRanges:
        frame.FormRadarSize = row;
        break;
    default:
        break;
    }
}

} // namespace

void CMainFrame::StoreControlValue()
{
    // Under the menu or the prompt the screen's own control is not the one being worked, so
    // nothing is stored. A view in neither range below changes nothing either; both tests depend
    // on the order of the view numbers.
    if (InputLayer != LayerScreen) return;
    if (ViewKind >= ViewLandmarkName && ViewKind <= ViewAddressLevelField + 5)
        StoreEditText(*this, Edit->GetText());
    else if (ViewKind >= ViewFacilityOrder && ViewKind <= ViewRadarRanges)
        StoreListSelection(*this, List->GetCurSel());
}
