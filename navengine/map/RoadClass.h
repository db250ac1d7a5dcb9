// Road class numbers shared by matching, route search and guidance, from the two codings of
// the map data: the base map's road kind and traffic-rule characters, and the networks'
// link kind codes with the class paths of their link-kind definition table.
#pragma once

#include "CsvTable.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace roadclass {

constexpr int kNone = -1;
constexpr int kExpressway = 0;
constexpr int kTollRoad = 1;
constexpr int kNationalRoad = 2;
constexpr int kMainLocalRoad = 3;
constexpr int kPrefecturalRoad = 4;
constexpr int kOtherRoad = 5;
constexpr int kPedestrianRoad = 10001;
constexpr int kCrosswalk = 10002;
constexpr int kFootbridge = 10004;
constexpr int kLevelCrossing = 10005;
constexpr int kFerry = 10010;
constexpr int kStairs = 10100;
constexpr int kEscalator = 10200;
constexpr int kElevator = 10300;
constexpr int kSlope = 10400;
constexpr int kLeadIn = 30001;
constexpr int kInsideCrossing = 30002;
constexpr int kNetworkTransition = 30003;

} // namespace roadclass

// Class of a base-map link from its road kind character ('1' expressway ... any other 5).
int BaseMapRoadClass(char roadKind);

// Traffic rule of a base-map link from its regulation character: 1 forward only, 2 backward
// only, 3 closed, 0 none.
int BaseMapTrafficRule(char regulation);

// The class a class path stands for (the first of the known paths it contains), or
// roadclass::kNone when it contains none.
int RoadClassOfPath(std::u16string_view classPath);

// Whether map matching passes over links of this network kind code.
bool IsMatchExcludedKind(std::string_view kindCode);

// Network links of these classes are announced without a name.
bool IsUnnamedRoadClass(int roadClass);

// The classes of the network kind codes of a link-kind definition table: for each code, the
// class set by the last of its "21" rows whose path is known.
class CLinkKindClasses {
public:
    void Build(const CCsvTable& linkKindTable);
    void Clear() { m_classes.clear(); }
    // roadclass::kNone for an empty code or a code the table does not classify.
    int Find(std::u16string_view kindCode) const;

private:
    std::unordered_map<std::u16string, int> m_classes;
};
