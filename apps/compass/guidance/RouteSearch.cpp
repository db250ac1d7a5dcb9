// Route searches run by the engine: the point lists of the requests with their refusals, the
// search with its busy cue, the status it reports at the end, and leaving the route mode.
#include "MainFrame.h"

#include "NarrowText.h"

#include <string>
#include <vector>

namespace {

// A route point's name goes to the engine in a buffer of this size.
constexpr std::size_t kRoutePointNameBytes = 256;
// Start, destination and at most 30 via points.
constexpr INT_PTR kMostRoutePoints = 32;
// On the sidewalk map two points of a route may lie this far apart at the most.
constexpr double kMostSidewalkLeg = 5000.0;
constexpr int8_t kSidewalkMap = 2;
// The engine's answers of a search it refused at once; no status follows them.
constexpr int kRouteRefused = 2;
constexpr int kNoRouteGuidance = 16;

struct RouteErrorRow {
    int status;
    const char16_t* text;
};

// Rows are found by status, so their order is free. Statuses 101 and 103 share one text.
constexpr RouteErrorRow kRouteErrors[] = {
    { 11, u"ルート検索エラー：パラメータ数エラー" },
    { 12, u"ルート検索エラー：書式エラー" },
    { 13, u"ルート検索エラー：パラメータ範囲値エラー" },
    { 21, u"ルート検索エラー：経路検索タイムアウト" },
    { 22, u"ルート検索エラー：付近に道路が見つかりませんでした" },
    { 31, u"ルート検索エラー：経路検索結果ファイルオープンエラー" },
    { 32, u"ルート検索エラー：経路検索結果ファイルデータ取得エラー" },
    { 100, u"ルート検索エラー：ロケーション管理クラスがありません" },
    { 101, u"ルート検索エラー：経路結果ファイルの読み込み失敗" },
    { 103, u"ルート検索エラー：経路結果ファイルの読み込み失敗" },
    { 102, u"ルート検索エラー：ガイダンス管理クラスがありません" },
    { 104, u"ルート検索エラー：中継地点からの検索で異常が発生しました" },
    { 105, u"ルート検索エラー：中継地点からの検索で異常が発生しました" },
};

// A status without a row gets the general text; that includes the immediate refusals 2 and 16.
const char16_t* RouteErrorText(int status)
{
    for (const RouteErrorRow& row : kRouteErrors)
        if (row.status == status) return row.text;
    return u"ルート検索エラー：その他のエラー";
}

// Only the coordinates are filled in; name and detail stay as a new PlacePoint has them.
PlacePoint PointAt(const GeoPosition& position)
{
    PlacePoint point;
    point.latitude = position.latitude;
    point.longitude = position.longitude;
    return point;
}

// A guidance line "kind,text": a crossing's line without its kind, any other with both parts.
CString GuidanceListEntry(const CString& line)
{
    // Only the first comma splits: "a,b,c" has the kind "a" and the text "b,c", and becomes
    // "ab,c". A line without a comma is kept whole.
    const int comma = line.Find(u',');
    if (comma < 0) return line;
    const CString kind = line.Left(comma);
    const CString text = line.Mid(comma + 1);
    return kind == u"交差点" ? text : kind + text;
}

} // namespace

// Both coordinates at zero stand for an unset point. One zero alone, as on the equator, still
// counts as set.
bool IsRoutePointSet(const PlacePoint& point)
{
    return point.latitude != 0 || point.longitude != 0;
}

// Gives references to the virtual or the real route's members, as VirtualMode stands at the call.
// The initialisers go by position, and the two keep handles at the end have the same type, so the
// compiler would not notice them exchanged.
CMainFrame::RoutePointSet CMainFrame::RoutePointsInUse()
{
    if (VirtualMode != 0)
        return { VirtualRouteStart, VirtualRouteViaPoints, VirtualRouteViaKeeps, VirtualRouteDestination,
            VirtualRouteStartKeep, VirtualRouteDestinationKeep };
    return { RouteStart, RouteViaPoints, RouteViaKeeps, RouteDestination, RouteStartKeep,
        RouteDestinationKeep };
}

// Every refusal comes before RunRouteSearch, so a refused request leaves the present route state
// and guidance list as they were. The position given serves as the first point when searching from
// here, or when a plain search has no start set.
void CMainFrame::RequestRoute(RouteRequest request, const GeoPosition& from)
{
    if (VirtualMode == 3) {
        Announce(u"仮想ルート案内中のため実行できません", -1, -1, TRUE);
        return;
    }
    const RoutePointSet set = RoutePointsInUse();
    // Only the reverse route needs a start, because it ends there; a plain search can begin at the
    // given position.
    if (request == RouteRequest::Reverse && !IsRoutePointSet(set.start)) {
        Announce(u"出発地が設定されていません", -1, -1, TRUE);
        return;
    }
    if (!IsRoutePointSet(set.destination)) {
        Announce(u"目的地が設定されていません", -1, -1, TRUE);
        return;
    }

    CArray<PlacePoint> points;
    // With start S, vias A and B and destination D, a search runs S, A, B, D and the reverse D, B,
    // A, S. From here the route goes straight to D without the vias.
    switch (request) {
    case RouteRequest::Search:
        points.Add(IsRoutePointSet(set.start) ? set.start : PointAt(from));
        for (INT_PTR i = 0; i < set.vias.GetSize(); ++i)
            points.Add(set.vias[i]);
        points.Add(set.destination);
        break;
    case RouteRequest::Reverse:
        points.Add(set.destination);
        for (INT_PTR i = set.vias.GetSize() - 1; i >= 0; --i)
            points.Add(set.vias[i]);
        points.Add(set.start);
        break;
    case RouteRequest::FromHere:
        points.Add(PointAt(from));
        points.Add(set.destination);
        break;
    }
    // Thirty vias make 32 points and pass; 31 make 33 and are refused. A search from here has two
    // points whatever the set holds.
    if (request != RouteRequest::FromHere && points.GetSize() > kMostRoutePoints) {
        Announce(u"地点設定数オーバー", -1, -1, TRUE);
        return;
    }
    // The limit is on each leg, not the whole route: two legs of 4000 pass although they add up to
    // 8000. A leg of exactly 5000 passes too.
    if (request == RouteRequest::Search && WalkerMapUse == kSidewalkMap) {
        for (INT_PTR i = 1; i < points.GetSize(); ++i) {
            const double leg = NVE_GetGeoDistance(
                points[i - 1].latitude, points[i - 1].longitude, points[i].latitude, points[i].longitude);
            if (leg > kMostSidewalkLeg) {
                Announce(u"歩道の場合は5km以内で検索してください", -1, -1, TRUE);
                return;
            }
        }
    }

    // The request's value is the index, so the texts must stay in the order of the RouteRequest
    // enumerators.
    static const char16_t* const kStartTexts[]
        = { u"ルート検索開始", u"逆ルートの検索開始", u"ルート再検索開始" };
    Announce(kStartTexts[static_cast<int>(request)], -1, -1, TRUE);
    RunRouteSearch(points, true, request == RouteRequest::Search);
}

// The engine takes a plain function, so the frame is reached through the global pointer. Without a
// frame the status is dropped.
void CMainFrame::RouteStatusEntry(int status)
{
    if (g_pMainFrame) g_pMainFrame->OnRouteSearchDone(status);
}

// Reached from the engine's callback, or directly from RunRouteSearch for a search refused at
// once. Status 1 is success; any other is turned into an error text.
void CMainFrame::OnRouteSearchDone(int status)
{
    bool listed = false;
    if (status == 1) {
        Announce(u"ルート検索完了", -1, -1, TRUE);
        Announce(u"ルートモードを開始します", -1, -1, TRUE);
        RouteGuidanceList.RemoveAll();
        // Stays as the announced text if the engine reports success but gives no guidance lines.
        LastGuidanceText = u"ガイダンス取得エラー";
        const int count = NVE_GetRouteGuidanceListSize();
        for (int i = 0; i < count; ++i) {
            char line[kEngineTextBytes] = {};
            NVE_GetRouteGuidanceList(i, line);
            RouteGuidanceList.Add(GuidanceListEntry(WideOf(line)));
        }
        if (RouteGuidanceList.GetSize() > 0) {
            listed = true;
            LastGuidanceText = RouteGuidanceList[0];
            double startLatitude = 0, startLongitude = 0, endLatitude = 0, endLongitude = 0, length = 0;
            // The length is added only when the engine answers 0. The cast drops the fraction, so
            // 1234.9 is told as 1234m.
            if (NVE_GetRouteDist(
                    0, 0, 0, 2, &startLatitude, &startLongitude, &endLatitude, &endLongitude, &length)
                == 0)
                LastGuidanceText.AppendFormat(u"ルートの道のりは%ldmです。", static_cast<long>(length));
        }
    } else {
        LastGuidanceText = RouteErrorText(status);
    }
    Announce(LastGuidanceText, -1, -1, listed ? FALSE : TRUE);
    // The status itself becomes the state: 1 lets the result list open and, outside the extended
    // GPS mode, makes RecordedPosition use the matched GPS position.
    RouteState = status;
}

void CMainFrame::RunRouteSearch(const CArray<PlacePoint>& points, bool frameQuiet, bool holdAutoRelease)
{
    const int count = static_cast<int>(points.GetSize());
    std::vector<double> latitudes, longitudes;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const PlacePoint& point = points[i];
        latitudes.push_back(point.latitude);
        longitudes.push_back(point.longitude);
        names.push_back(
            NarrowWithin(point.detail.IsEmpty() ? point.name : point.detail, kRoutePointNameBytes));
    }
    // Pointers are taken only once all names are in place, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<const char*> namePointers;
    for (const std::string& name : names)
        namePointers.push_back(name.c_str());

    // The old route is cleared before the engine is called, so that a status reported during the
    // search is not wiped afterwards.
    RouteState = 0;
    OffRoutePosition = GeoPosition();
    PendingGuidanceTexts.RemoveAll();
    RouteGuidanceList.RemoveAll();
    StartBusyCue();
    // OnMeshLoad returns at once while this is 0, so maps loaded during the search neither
    // announce themselves nor refresh the screen.
    if (frameQuiet) FrameReady = 0;
    if (holdAutoRelease) NVE_SetAutoRelease(0);
    const int result = NVE_RouteSearch(&RouteSettings, latitudes.data(), longitudes.data(),
        namePointers.data(), count, &CMainFrame::RouteStatusEntry);
    if (holdAutoRelease) NVE_SetAutoRelease(1);
    FrameReady = 1;
    EndBusyCue();
    // No status follows a search refused at once: it is told as one.
    if (result == kRouteRefused || result == kNoRouteGuidance) OnRouteSearchDone(result);
}

void CMainFrame::StartBusyCue()
{
    BusyCue = std::make_unique<CBusySoundThread>();
    BusyCue->Start();
}

// Does nothing without a cue. The thread is stopped and waited for before its object is closed and
// destroyed, so it cannot run on a deleted object.
void CMainFrame::EndBusyCue()
{
    if (!BusyCue) return;
    BusyCue->Stop();
    BusyCue->WaitForEnd();
    BusyCue->Close();
    BusyCue.reset();
}

void CMainFrame::LeaveRouteMode()
{
    Announce(u"ルートモードを終了します", -1, -1, TRUE);
    // With the state at 0 the result list no longer opens, and RecordedPosition stops taking the
    // matched position on account of a guided route.
    RouteState = 0;
    OffRoutePosition = GeoPosition();
    RouteGuidanceList.RemoveAll();
    NVE_EndRouteGuidance();
}

void CMainFrame::OpenRouteResultList()
{
    // Compared with 1, not merely with nonzero, because a failed search leaves its error status
    // here.
    if (RouteState != 1) return;
    RouteResultChoice = 0;
    ScreenId = ScreenRouteResult;
    ViewKind = ViewRouteResult;
    RefreshScreen();
}
