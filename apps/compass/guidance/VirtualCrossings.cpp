// The virtual walker at the end of its road: the crossing described in one line with the roads
// leaving it, from straight ahead to behind, on screen 26; the user's choice or the way back.
#include "MainFrame.h"

#include "NarrowText.h"
#include "ShellRequests.h"
#include "Vocabulary.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Angles are in hundredths of a degree, so 9000 is a quarter turn to the right.
constexpr int32_t kCircle = 36000;
// Size of the local link arrays. A larger count from the engine is refused before anything is
// indexed with it.
constexpr int kLinkRoom = 64;
// Values of ViewKind, like the two views that stand before the buttons in the key ring.
constexpr int kDecideButton = 56;
constexpr int kSkipButton = 57;
// The order is that of the quarter computed in PresentCrossing (0 ahead, 1 right, 2 behind, 3
// left), so the names index DirectChoice directly.
enum Quadrant { kAhead, kRight, kBehind, kLeft };

// Counts steps of 11.25 degrees and adds two, which centres each 45-degree sector on its
// direction. 2249 gives (1 + 2) / 4 = 0, 2250 gives (2 + 2) / 4 = 1, and 33750 gives 32 / 4 = 8,
// wrapped to 0. The angle must not be negative.
int SectorOfAngle(int32_t relative)
{
    return ((relative / 1125) + 2) / 4 % 8;
}

// Ahead first, then the two sides alike from the front to the back.
int SectorRank(int sector)
{
    // Of two mirrored sectors the left one is read first: sector 7 has rank 1, sector 1 rank 2.
    // Only ahead (0) and behind (4) have no partner.
    static constexpr int kRanks[8] = { 0, 2, 4, 6, 7, 5, 3, 1 };
    return kRanks[sector];
}

// Mirrors the left half onto the right, so 35000 and 1000 both count as 1000 away from ahead.
int32_t FoldedAngle(int32_t angle)
{
    return angle >= 18000 ? kCircle - angle : angle;
}

// The separator goes between parts only; an empty list gives an empty text, which the callers test
// for.
CString JoinedBy(const std::vector<CString>& parts, const char16_t* separator)
{
    CString text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) text += separator;
        text += parts[i];
    }
    return text;
}

// Keeps the order of first appearance, so names stay in the order in which the links are read out.
void AddOnce(std::vector<CString>& group, const CString& name)
{
    if (std::find(group.begin(), group.end(), name) == group.end()) group.push_back(name);
}

// The walkway kinds whose features are told with the directions they lie in.
bool FeatureWithDirections(int kind)
{
    switch (kind) {
    case 10002:
    case 10004:
    case 10005:
    case 10010:
    case 10100:
    case 10200:
    case 10300:
    case 10400:
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns true when a single road leads on and the walk simply continues, so that OnVirtualUpdate
// handles the rest of the report. It returns false when the crossing, a dead end or an error stays
// on the screen. The heading must lie in 0 to 35999.
bool CMainFrame::PresentCrossing(int32_t heading)
{
    ScreenId = ScreenVirtualWalking;
    ViewKind = ViewCrossingText;
    // A filled CrossingText means this stop is already described; it is only shown again, and the
    // user's selection survives. The choosing methods empty it so that the next crossing is built
    // afresh.
    if (!CrossingText.IsEmpty()) {
        RefreshScreen();
        return false;
    }
    MessageShown = 0;
    CrossingSelection = 0;
    const auto pointName = [this](int32_t azimuth) -> CString {
        // Tenfold scaling keeps the 5.625-degree steps whole. Azimuth 9000 gives 90000 / 5625 =
        // 16, then (16 + 2) / 4 = 4, the index of east. The added 16 keeps a negative result
        // inside the table.
        if (SixteenPointReading) return CompassPointNames[((10 * azimuth / 5625 + 2) / 4 % 16 + 16) % 16];
        return EightPointName(azimuth);
    };

    const VwData& walker = VwDataCopy;
    // Straight-line distance since the last stop, while the walked distance below follows the
    // road.
    const int s = static_cast<int>(
        NVE_GetGeoDistance(CrossingStart.latitude, CrossingStart.longitude, walker.Latitude, walker.Longitude));
    const double walked = walker.Distance - CrossingStart.distance;
    const int w = static_cast<int>(walked);
    const CString towards
        = pointName(NVE_GetGeoDir(CrossingStart.latitude, CrossingStart.longitude, walker.Latitude, walker.Longitude));
    CString movement;
    // The walked distance is told only when the road bent noticeably. With 100 m straight, 130 m
    // walked exceeds 120 and both are said; with 115 m only the straight distance is. Zero
    // straight distance after some walking means a return to the last crossing.
    if (s == 0 && w != 0)
        movement.Format(u"前の交差点へ戻りました:移動距離%dm:", w);
    else if (walked > 1.2 * s)
        movement.Format(u"%s方向へ%dm移動:移動距離%dm:", towards.GetString(), s, w);
    else
        movement.Format(u"%s方向へ%dm移動:", towards.GetString(), s);

    // Cleared before the early exits: at a dead end or after an error no link can be picked, and
    // ChooseCrossingLink turns back instead.
    CrossingItems.RemoveAll();
    std::fill(std::begin(DirectChoice), std::end(DirectChoice), -1);
    int count = 0;
    int azimuths[kLinkRoom] = {};
    char nameBuffers[kLinkRoom][64] = {};
    // The engine takes an array of pointers, which a two-dimensional array does not convert to.
    char* names[kLinkRoom];
    for (int i = 0; i < kLinkRoom; ++i)
        names[i] = nameBuffers[i];
    const int result = NVE_VW_GetCLinks(&count, azimuths, CrossKinds, CrossAttributes, CrossOneWays, names);
    // Also moves CrossingStart here, so the next movement text is measured from this stop. The
    // movement text must therefore be built beforehand.
    const auto endHere = [this, &walker](const CString& text) {
        CrossingText = text;
        CrossingStart = { walker.Latitude, walker.Longitude, walker.Distance };
        RefreshScreen();
    };
    if (result != 0 || count > kLinkRoom || count < 0) {
        endHere(movement + u"交差点取得エラー");
        return false;
    }
    if (count == 0) {
        endHere(movement + u"行き止まりです");
        return false;
    }
    for (int i = 0; i < count; ++i)
        CrossNames[i] = WideOf(std::string(nameBuffers[i], strnlen(nameBuffers[i], 64)).c_str());
    // One link leaves nothing to choose. The change is announced before SetWalkedRoad replaces the
    // old road it is compared with.
    if (count == 1) {
        CrossingText.Empty();
        ScreenId = ScreenMain;
        ViewKind = ViewMainStatus;
        AnnounceRoadChange(CrossKinds[kCrossingRoad], CrossAttributes[kCrossingRoad], CrossOneWays[kCrossingRoad],
            CrossKinds[0], CrossAttributes[0], CrossOneWays[0]);
        SetWalkedRoad(CrossKinds[0], CrossAttributes[0], CrossOneWays[0], CrossNames[0]);
        NVE_VW_SelectCLinks(0);
        return true;
    }

    // The links' texts in presentation order.
    int32_t relative[kLinkRoom] = {};
    int sector[kLinkRoom] = {};
    int perSector[8] = {};
    for (int i = 0; i < count; ++i) {
        // Adding a full circle keeps the difference from going negative: azimuth 1000 with heading
        // 35000 gives 2000, 20 degrees to the right.
        relative[i] = (azimuths[i] + kCircle - heading) % kCircle;
        sector[i] = SectorOfAngle(relative[i]);
        // Counted in a pass of its own, because the text of a link depends on how many share its
        // sector.
        ++perSector[sector[i]];
    }
    const int ownKind = CrossKinds[kCrossingRoad];
    const int ownAttribute = CrossAttributes[kCrossingRoad];
    for (int i = 0; i < count; ++i) {
        const int32_t a = relative[i];
        const CString r = RelativeDirectionNames[sector[i]];
        const CString c = pointName(azimuths[i]);
        CString d;
        if (Heading360Display) d.Format(u" %d度", azimuths[i] / 100);
        CString text;
        // A link alone in its sector needs no degrees. Where several share ahead or behind, the
        // side must be added, as the sector name does not tell it: 35000 is read as 10 degrees
        // left. Less than one degree off straight ahead counts as straight.
        if (perSector[sector[i]] == 1)
            text.Format(u"%s:%s%s", r.GetString(), c.GetString(), d.GetString());
        else if ((sector[i] == 0 || sector[i] == 4) && a != 0 && a != 18000) {
            if (a < 100 || a > 35900)
                text.Format(u"%s:%s%s", r.GetString(), c.GetString(), d.GetString());
            else if (a < 18000)
                text.Format(u"%s 右%d度方向:%s%s", r.GetString(), a / 100, c.GetString(), d.GetString());
            else
                text.Format(u"%s 左%d度方向:%s%s", r.GetString(), (kCircle - a) / 100, c.GetString(), d.GetString());
        } else {
            // Side sectors already name their side, so the folded angle is enough: 30000 becomes
            // 60 degrees. Exactly 0 or 18000 in a shared sector also ends here.
            text.Format(u"%s %d度方向:%s%s", r.GetString(), a < 18000 ? a / 100 : (kCircle - a) / 100,
                c.GetString(), d.GetString());
        }
        if (!CrossNames[i].IsEmpty()) text += u":" + CrossNames[i];
        const CString linkKind = GetLinkKindName(CrossKinds[i], CrossOneWays[i]);
        if (!linkKind.IsEmpty())
            text += u":" + linkKind;
        else if (CrossKinds[i] >= 0 && CrossKinds[i] <= 4)
            text += u":" + RoadClassText(CrossKinds[i], CrossAttributes[i]);

        // Insertion sort into reading order: sector rank first, then the folded angle.
        INT_PTR at = 0;
        for (; at < CrossingItems.GetSize(); ++at) {
            const int j = CrossingItems[at].link;
            if (SectorRank(sector[j]) > SectorRank(sector[i])) break;
            if (SectorRank(sector[j]) < SectorRank(sector[i])) continue;
            if (sector[i] == 0 && CrossKinds[i] != CrossKinds[j] && CrossAttributes[i] != CrossAttributes[j]
                && CrossKinds[i] == ownKind && CrossAttributes[i] != ownAttribute)
                break;
            const int32_t fi = FoldedAngle(relative[i]), fj = FoldedAngle(relative[j]);
            // At equal folded angles the larger relative angle, the left one, goes first, matching
            // SectorRank.
            if (fi < fj || (fi == fj && relative[j] < relative[i])) break;
        }
        // The link number is stored with the text because the position in the list differs from
        // the number NVE_VW_SelectCLinks takes.
        CrossingItems.InsertAt(at, CrossingItem { text, i });
    }

    int quadrantSeen[4] = {};
    for (int p = 0; p < CrossingItems.GetSize(); ++p) {
        // Quarters centred on the four directions: 4499 gives 0, 4500 gives (1 + 1) / 2 = 1, 31500
        // wraps to 0. A second link in a quarter sets its choice to -1, so an ambiguous key picks
        // nothing.
        const int q = ((relative[CrossingItems[p].link] / 4500) + 1) / 2 % 4;
        DirectChoice[q] = quadrantSeen[q]++ == 0 ? p : -1;
    }
    // Turns a sector into a position in the reading order; -1 suits DirectChoice as "no road".
    const auto positionOfSector = [&](int wanted) {
        for (int p = 0; p < CrossingItems.GetSize(); ++p)
            if (sector[CrossingItems[p].link] == wanted) return p;
        return -1;
    };
    const auto onlyIn = [&](int from, int to) {
        for (int k = from; k <= to; ++k)
            if (perSector[k] == 1) return k;
        return -1;
    };

    CString kind;
    // The count leaves out the road walked in on, so two links make a three-way crossing. Named
    // shapes replace the quarter choices: roads at 0 and 30 degrees both lie in the front quarter,
    // yet here they get the ahead and right keys.
    if (count == 2) {
        const int right = onlyIn(1, 3), left = onlyIn(5, 7);
        if (perSector[0] == 1 && right >= 0) {
            kind = u"右三叉路";
            DirectChoice[kAhead] = positionOfSector(0);
            DirectChoice[kRight] = positionOfSector(right);
            DirectChoice[kBehind] = DirectChoice[kLeft] = -1;
        } else if (perSector[0] == 1 && left >= 0) {
            kind = u"左三叉路";
            DirectChoice[kAhead] = positionOfSector(0);
            DirectChoice[kLeft] = positionOfSector(left);
            DirectChoice[kBehind] = DirectChoice[kRight] = -1;
        } else if (perSector[1] == 1 && perSector[7] == 1) {
            kind = u"Ｙ字路";
            DirectChoice[kAhead] = -1;
            DirectChoice[kRight] = positionOfSector(1);
            DirectChoice[kLeft] = positionOfSector(7);
        } else if (perSector[2] == 1 && perSector[6] == 1) {
            // Sectors 2 and 6 lie wholly inside the right and left quarters, so DirectChoice is
            // already correct.
            kind = u"Ｔ字路";
        } else {
            kind = u"三叉路";
        }
    } else if (count == 3) {
        kind = perSector[0] == 1 && perSector[2] == 1 && perSector[6] == 1 ? u"十字路" : u"四叉路";
    } else if (count <= 13) {
        // Starts at five because the walked road is added: 4 links read the first entry, 13 the
        // last.
        static const char16_t* const kNumerals[]
            = { u"五", u"六", u"七", u"八", u"九", u"十", u"十一", u"十二", u"十三", u"十四" };
        kind.Format(u"%s叉路", kNumerals[count - 4]);
    } else {
        kind.Format(u"%d叉路", count + 1);
    }

    // The roads meeting here and the walkway features around.
    std::vector<CString> groups[2];
    std::vector<std::pair<int, int>> listed;
    for (int p = 0; p < CrossingItems.GetSize(); ++p) {
        const int i = CrossingItems[p].link;
        const int k = CrossKinds[i];
        const CString& name = CrossNames[i];
        if (k >= 0 && k <= 5 && !name.IsEmpty()) {
            std::vector<CString>& group = groups[k <= 1 ? 0 : 1];
            // The walked road's own name is dropped if the first link continues it.
            if (!(p == 0 && name == CrossNames[kCrossingRoad])) AddOnce(group, name);
            continue;
        }
        if (p == 0 && k == ownKind && CrossAttributes[i] == ownAttribute) continue;
        const std::pair<int, int> entry { k, CrossAttributes[i] };
        // Keeps the kind and attribute pairs sorted and free of duplicates.
        const auto at = std::lower_bound(listed.begin(), listed.end(), entry);
        if (at == listed.end() || *at != entry) listed.insert(at, entry);
    }
    const bool ownKindNamed = !GetLinkKindName(ownKind, 0).IsEmpty();
    std::vector<CString> features;
    for (const auto& [k, attribute] : listed) {
        CString f = GetLinkKindName(k, 0);
        if (!f.IsEmpty()) {
            // A sidewalk is not worth telling to someone already on a road with a link-kind name.
            if (ownKindNamed && f == u"歩道") continue;
            if (FeatureWithDirections(k)) {
                std::vector<CString> sides;
                for (const CrossingItem& item : CrossingItems)
                    if (CrossKinds[item.link] == k) sides.push_back(RelativeDirectionNames[sector[item.link]]);
                f = JoinedBy(sides, u"と") + u"に" + f;
            }
            features.push_back(f);
        } else if (k >= 0 && k <= 4) {
            groups[k <= 1 ? 0 : 1].push_back(RoadClassText(k, attribute));
        }
    }
    std::vector<CString> roadParts;
    for (int g = 0; g < 2; ++g)
        if (!groups[g].empty()) roadParts.push_back(JoinedBy(groups[g], u"と") + (g == 0 ? u"のジャンクション" : u"の交差点"));
    const CString roads = JoinedBy(roadParts, u"と");

    // Zeroed, so a search that writes no name leaves an empty text and the line simply omits it.
    char crossingName[64] = {};
    double sLat = 0, sLon = 0, cLat = 0, cLon = 0, distance = 0;
    int arrival = 0, links = 0;
    NVE_GetCrossPos(walker.Latitude, walker.Longitude, heading, 0, &sLat, &sLon, &cLat, &cLon, &distance, &arrival,
        crossingName, &links, nullptr, nullptr, nullptr, nullptr, nullptr);
    const CString name = WideOf(std::string(crossingName, strnlen(crossingName, sizeof crossingName)).c_str());

    CString line = kind;
    if (roads.IsEmpty()) {
        if (!name.IsEmpty()) line += u":" + name + u"交差点です";
    } else {
        line += u":" + roads + name + u"です";
    }
    if (!features.empty()) line += u":" + JoinedBy(features, u"と") + u"があります";
    CrossingStart = { walker.Latitude, walker.Longitude, walker.Distance };
    CrossingText = movement + line;
    RefreshScreen();
    return false;
}

// Position in the reading order, not a link number, is what CrossingSelection holds. A position
// outside the list, including any position in an empty list, means the way back.
void CMainFrame::ChooseCrossingLink(bool skip)
{
    const int p = CrossingSelection;
    if (p < 0 || p >= CrossingItems.GetSize()) {
        TurnBackAtCrossing(skip);
        return;
    }
    const int d = CrossingItems[p].link;
    // The road is stored and selected before skipping, since command 106 moves on and may store
    // the next road over it.
    SetWalkedRoad(CrossKinds[d], CrossAttributes[d], CrossOneWays[d], CrossNames[d]);
    NVE_VW_SelectCLinks(d);
    if (skip) OnVirtualWalkCommand(106, 0);
    Announce(CrossingItems[p].text, -1, -1, TRUE);
    CrossingText.Empty();
    ScreenId = ScreenMain;
    ViewKind = ViewMainStatus;
    RefreshScreen();
}

// Command 138 swaps the one-way direction and turns the walker; a skip must come after it to run
// the new way.
void CMainFrame::TurnBackAtCrossing(bool skip)
{
    OnVirtualWalkCommand(138, 0);
    if (skip) OnVirtualWalkCommand(106, 0);
    Announce(u"Uターン", -1, -1, TRUE);
    CrossingText.Empty();
    ScreenId = ScreenMain;
    ViewKind = ViewMainStatus;
    RefreshScreen();
}

int CMainFrame::OnVirtualWalkKey(UINT key, LPARAM value)
{
    // Tested ahead of the views so that the walk can be ended from each of them. Mode 1 is the one
    // from which a new walk can be started.
    if (key == 218) {
        NVE_VW_WalkStop();
        VirtualWalking = 0;
        VirtualMode = 1;
        Announce(u"仮想散歩終了", -1, -1, TRUE);
        ScreenId = ScreenMain;
        ViewKind = ViewMainStatus;
        RefreshScreen();
        return 1;
    }
    // Leaves the message first, so the key acts as if pressed on the crossing text.
    if (MessageShown && (key == 28 || key == 112 || key == 256)) {
        MessageShown = 0;
        ViewKind = ViewCrossingText;
    }
    static constexpr int kRing[] = { ViewCrossingText, ViewCrossingLinks, kDecideButton, kSkipButton };
    switch (key) {
    case 112:
    case 28: {
        StoreControlValue();
        const int* at = std::find(std::begin(kRing), std::end(kRing), ViewKind);
        int next = 0;
        // Adding 3 modulo 4 is one step back: from the first view, key 28 leads to the skip
        // button. A view outside the ring starts again at the first.
        if (at != std::end(kRing)) next = (static_cast<int>(at - std::begin(kRing)) + (key == 112 ? 1 : 3)) % 4;
        ViewKind = kRing[next];
        RefreshScreen();
        return 1;
    }
    case 256:
        if (ViewKind == kSkipButton || ViewKind == kDecideButton || ViewKind == ViewCrossingLinks) {
            StoreControlValue();
            ChooseCrossingLink(ViewKind == kSkipButton);
        } else {
            SendNullMessageBeep(32);
        }
        return 1;
    default:
        break;
    }
    // Away from the text only 106 is taken, as decide and skip in one. Returning 0 leaves other
    // keys unhandled here.
    if (ViewKind != ViewCrossingText) {
        if (key != 106) return 0;
        StoreControlValue();
        ChooseCrossingLink(true);
        return 1;
    }
    switch (key) {
    case 68:
    case 136:
    case 34: {
        // Direct keys choose without opening the list; -1 stands for no road or several in that
        // direction and only beeps.
        const int choice = DirectChoice[key == 68 ? kAhead : key == 136 ? kRight : kLeft];
        if (choice < 0) {
            SendNullMessageBeep(32);
        } else {
            CrossingSelection = choice;
            ChooseCrossingLink(false);
        }
        return 1;
    }
    case 138:
        TurnBackAtCrossing(false);
        return 1;
    case 106:
        SendNullMessageBeep(32);
        return 1;
    default:
        // Other keys act as on the main screen; its result is reduced to 0 or 1.
        return OnMainScreenKey(key, value) != 0 ? 1 : 0;
    }
}
