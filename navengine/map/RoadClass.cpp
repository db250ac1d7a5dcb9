/*
 * Maps the codings of the map data to the shared road class numbers through constant tables.
 * Base-map characters are looked up directly. Network kind codes take two steps: Build reads the
 * definition table, classifies each path with RoadClassOfPath and stores the class under its code,
 * and Find then answers from that map, so it gives kNone until Build has run.
 */
#include "RoadClass.h"

#include "FindWideString.h"
#include "MapFolders.h"

#include <algorithm>
#include <iterator>

namespace {

struct ClassPath {
    const char16_t* pattern;
    int roadClass;
};

// Tested in this order: a longer path comes before the shorter one it contains.
constexpr ClassPath kClassPaths[] = {
    { u"道路/高速道路", roadclass::kExpressway },
    { u"道路/一般道路/有料道路", roadclass::kTollRoad },
    { u"道路/一般道路/国道", roadclass::kNationalRoad },
    { u"道路/一般道路/主要地方道", roadclass::kMainLocalRoad },
    { u"道路/一般道路/一般県道", roadclass::kPrefecturalRoad },
    { u"道路/一般道路/主要道", roadclass::kOtherRoad },
    { u"道路/一般道路/一般道", roadclass::kOtherRoad },
    { u"道路/階段", roadclass::kStairs },
    { u"道路/無料高速道路", roadclass::kExpressway },
    { u"道路/一般道路/構内道路", roadclass::kOtherRoad },
    { u"道路/一般道路/アーケード", roadclass::kPedestrianRoad },
    { u"道路/歩行者ネットワーク/歩行者道路/地上/踏切", roadclass::kLevelCrossing },
    { u"道路/歩行者ネットワーク/歩行者道路", roadclass::kPedestrianRoad },
    { u"道路/歩行者ネットワーク/横断歩道", roadclass::kCrosswalk },
    { u"道路/歩行者ネットワーク/歩道橋", roadclass::kFootbridge },
    { u"道路/歩行者ネットワーク/無料渡船", roadclass::kFerry },
    { u"道路/歩行者ネットワーク/階段", roadclass::kStairs },
    { u"道路/歩行者ネットワーク/エスカレーター", roadclass::kEscalator },
    { u"道路/歩行者ネットワーク/エレベーター", roadclass::kElevator },
    { u"道路/歩行者ネットワーク/スロープ", roadclass::kSlope },
    { u"道路/歩行者ネットワーク/誘導対象外/引出し", roadclass::kLeadIn },
    { u"道路/歩行者ネットワーク/誘導対象外/交差点内", roadclass::kInsideCrossing },
    { u"道路/歩行者ネットワーク/誘導対象外/1条2条遷移", roadclass::kNetworkTransition },
};

// Walkways that matching passes over: lead-ins, links inside crossings and transitions
// between one-line and two-line networks.
constexpr std::string_view kMatchExcludedKinds[]
    = { "bfwaa@@", "bfwba@@", "bfwca@@", "bfwab@@", "bfwbb@@", "bfwcb@@" };

struct CharValue {
    char c;
    int value;
};

// '4' and '5' share one class; a character not listed, such as '7', falls to kOtherRoad in
// BaseMapRoadClass.
constexpr CharValue kBaseMapClasses[] = {
    { '1', roadclass::kExpressway },
    { '2', roadclass::kTollRoad },
    { '3', roadclass::kNationalRoad },
    { '4', roadclass::kMainLocalRoad },
    { '5', roadclass::kMainLocalRoad },
    { '6', roadclass::kPrefecturalRoad },
};

// Two characters lead to each rule, so '4' and '6' both give 1; an unlisted character gives 0.
constexpr CharValue kTrafficRules[]
    = { { '4', 1 }, { '6', 1 }, { '5', 2 }, { '7', 2 }, { '2', 3 }, { '3', 3 } };

template <std::size_t N> int Lookup(const CharValue (&table)[N], char c, int otherwise)
{
    for (const CharValue& entry : table)
        if (entry.c == c) return entry.value;
    return otherwise;
}

} // namespace

int BaseMapRoadClass(char roadKind)
{
    return Lookup(kBaseMapClasses, roadKind, roadclass::kOtherRoad);
}

int BaseMapTrafficRule(char regulation)
{
    return Lookup(kTrafficRules, regulation, 0);
}

int RoadClassOfPath(std::u16string_view classPath)
{
    // The search takes a pointer without a length, and a string_view need not end in a null
    // character, hence the copy.
    const std::u16string path(classPath);
    // The first hit wins, and a pattern may be found in the middle of a path:
    // "道路/歩行者ネットワーク/歩行者道路/階段" contains "道路/階段" and gives kStairs, because that entry stands before
    // the walkway one. Check a new entry against all those after it.
    for (const ClassPath& known : kClassPaths)
        if (FindWideString(path.c_str(), known.pattern)) return known.roadClass;
    return roadclass::kNone;
}

bool IsMatchExcludedKind(std::string_view kindCode)
{
    // The whole code is compared, the trailing "@@" included; a shortened code is not found.
    return std::find(std::begin(kMatchExcludedKinds), std::end(kMatchExcludedKinds), kindCode)
        != std::end(kMatchExcludedKinds);
}

bool IsUnnamedRoadClass(int roadClass)
{
    return roadClass == roadclass::kCrosswalk || roadClass == roadclass::kFootbridge
        || roadClass == roadclass::kInsideCrossing;
}

void CLinkKindClasses::Build(const CCsvTable& linkKindTable)
{
    // Codes of a table read earlier must not survive into the new one.
    m_classes.clear();
    for (const CCsvTable::Row& row : linkKindTable.Rows()) {
        std::u16string_view code, path;
        if (!ReadLinkKindRow(row, code, path)) continue;
        const int roadClass = RoadClassOfPath(path);
        // An unknown path stores nothing, so it leaves the class an earlier row gave the same
        // code; a known path replaces it.
        if (roadClass != roadclass::kNone) m_classes[std::u16string(code)] = roadClass;
    }
}

int CLinkKindClasses::Find(std::u16string_view kindCode) const
{
    if (kindCode.empty()) return roadclass::kNone;
    // find, unlike operator[], adds no entry for an unknown code.
    const auto it = m_classes.find(std::u16string(kindCode));
    return it == m_classes.end() ? roadclass::kNone : it->second;
}
