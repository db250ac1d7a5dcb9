// The lists whose items or labels are composed: the landmark pages and their keys, the city
// table's levels, the headings of a road, the crossing's links, the route points and the route
// search result.
#include "MainFrame.h"

#include "ShellRequests.h"
#include "Vocabulary.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The landmark order shown, kept within the two orders.
int LandmarkOrderOf(const CMainFrame& frame)
{
    return frame.MapLandmarkOrder == 1 ? 1 : 0;
}

bool KeyIn(UINT key, std::initializer_list<UINT> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The landmark-list position a page key goes to from position; false for a key that is not one.
bool PageKeyTarget(UINT key, int position, int& target)
{
    if (KeyIn(key, { 18, 22, 24, 86, 8192 }))
        target = position - 1;
    else if (KeyIn(key, { 48, 144, 208, 212, 16384 }))
        target = position + 1;
    else if (key == 30)
        target = 0;
    else if (key == 240)
        target = 500;
    else if (key == KeyTenUp)
        target = position - 10;
    else if (key == KeyTenDown)
        target = position + 10;
    else
        return false;
    return true;
}

// The name of the road kinds 0 to 4, with the route number when there is one; empty for any
// other kind (the kind -1 of a road not yet known among them).
CString RoadKindText(int kind, int routeNumber)
{
    if (kind < 0 || kind > 4) return CString();
    CString text = RoadClassNames[kind];
    if (routeNumber > 0) text.AppendFormat(u"%d号", routeNumber);
    return text;
}

} // namespace

void CMainFrame::ShowLandmarkPage()
{
    const int order = LandmarkOrderOf(*this);
    const CArray<uint16_t>& index = LandmarkOrderIndex[order];
    const int count = static_cast<int>(index.GetSize());
    const int selected = std::clamp(MapLandmarkLine[order], 0, std::max(count - 1, 0));
    const int first = selected / kLandmarkPageSize * kLandmarkPageSize;
    const int last = std::min(first + kLandmarkPageSize - 1, count - 1);
    CString label;
    label.Format(u"ランドマーク %d～%d件目", first + 1, last + 1);
    CStringArray names;
    for (int i = first; i <= last; ++i)
        names.Add(UserLandmarks.Records[index[i]].name);
    ShowList(label, names, selected - first);
}

bool CMainFrame::OnLandmarkPageKey(UINT key)
{
    const int order = LandmarkOrderOf(*this);
    const int position = MapLandmarkLine[order];
    int target = 0;
    if (!PageKeyTarget(key, position, target) || target == position) return false;
    const int count = static_cast<int>(LandmarkOrderIndex[order].GetSize());
    target = std::max(std::min(target, count - 1), 0);
    if (target == position) {
        SendNullMessageBeep(32);
        return true;
    }
    MapLandmarkLine[order] = target;
    // The page shown is that of the position as the page builder kept it within the list.
    const int pageStart
        = std::clamp(position, 0, std::max(count - 1, 0)) / kLandmarkPageSize * kLandmarkPageSize;
    if (target - pageStart >= 0 && target - pageStart < kLandmarkPageSize) {
        List->SetCurSel(target - pageStart);
        List->DisplayItem(0);
    } else {
        ShowLandmarkPage();
    }
    return true;
}

void CMainFrame::ShowCityTableList(int level)
{
    static const char16_t* const kLabels[3] = { u"地域:", u"国:", u"都市:" };
    if (level < 0 || level > 2) return;
    CString label = kLabels[level];
    CStringArray names;
    const CArray<CityRegion>& regions = CityLocations.Regions;
    const int region = CityChoice[0];
    const bool regionValid = region >= 0 && region < regions.GetSize();
    if (level == 0) {
        for (const CityRegion& r : regions)
            names.Add(r.name);
    } else if (regionValid) {
        const CArray<CityCountry>& countries = regions[region].countries;
        if (level == 1) {
            if (regions[region].name == CCityLocationTable::kJapan) label = u"都道府県:";
            for (const CityCountry& c : countries)
                names.Add(c.name);
        } else if (CityChoice[1] >= 0 && CityChoice[1] < countries.GetSize()) {
            for (const NamedPoint& city : countries[CityChoice[1]].cities)
                names.Add(city.name);
        }
    }
    ShowList(label, names, CityChoice[level]);
}

void CMainFrame::ShowHeadingList()
{
    CStringArray headings;
    if (VwCandidateSelection >= 0 && VwCandidateSelection < 4)
        for (const VwChoice& choice : VwChoiceLists[VwCandidateSelection])
            headings.Add(choice.text);
    ShowList(u"進行方向", headings, VwChoiceSelection);
}

void CMainFrame::ShowCrossingLinkList()
{
    CStringArray links;
    for (const CrossingItem& item : CrossingItems)
        links.Add(item.text);
    CString back = u"引き返す";
    const CString& road = CrossNames[kCrossingRoad];
    if (!road.IsEmpty()) back += u":" + road;
    const int oneWay = CrossOneWays[kCrossingRoad];
    const CString kind = GetLinkKindName(CrossKinds[kCrossingRoad], oneWay == 1 ? 2 : oneWay == 2 ? 1 : 0);
    const CString roadKind = RoadKindText(CrossKinds[kCrossingRoad], CrossAttributes[kCrossingRoad]);
    if (!kind.IsEmpty())
        back += u":" + kind;
    else if (!roadKind.IsEmpty())
        back += u":" + roadKind;
    links.Add(back);
    ShowList(u"分岐", links, CrossingSelection);
}

void CMainFrame::ShowRoutePointList()
{
    static const char16_t* const kKindNames[3] = { u"出発地", u"通過地点", u"目的地" };
    CStringArray points;
    for (INT_PTR i = 0; i < FormRoutePoints.GetSize(); ++i) {
        const PlacePoint& point = FormRoutePoints[i];
        const BYTE kind = FormRoutePointKinds[i];
        CString text;
        text.Format(u"%s (%s)", point.detail.IsEmpty() ? point.name : point.detail,
            kind < 3 ? kKindNames[kind] : u"");
        points.Add(text);
    }
    ShowList(u"地点", points, FormRoutePointChoice);
}

void CMainFrame::ShowRouteResultList()
{
    ShowList(u"ルート検索結果", RouteGuidanceList, RouteResultChoice);
}
