/*
 * Holds one fixed table of link kinds and looks up a row by its name. The table is built on first
 * use and then stays unchanged, so a reference to it remains good. What FindLinkKind returns is a
 * position in that table, so moving or inserting rows changes the index a name yields.
 */
#include "KindTable.h"

namespace mapgen {

const std::vector<LinkKind>& LinkKinds()
{
    // The views point at string literals, which outlive the table. Class paths and road kind
    // characters repeat (leadin and leadin2 share a path), so only the name and the link kind code
    // single out a row.
    static const std::vector<LinkKind> kinds = {
        { "expressway", '1', "bfaaa@@", u"道路/高速道路/都市高速道路", 0 },
        { "toll", '2', "bfaba@@", u"道路/一般道路/有料道路", 1 },
        { "national", '3', "bfaca@@", u"道路/一般道路/国道", 2 },
        { "mainlocal", '4', "bfada@@", u"道路/一般道路/主要地方道", 3 },
        { "prefectural", '6', "bfaea@@", u"道路/一般道路/一般県道", 4 },
        { "main", '7', "bfafa@@", u"道路/一般道路/主要道", 5 },
        { "general", '9', "bfaga@@", u"道路/一般道路/一般道", 5 },
        { "premises", '8', "bfaha@@", u"道路/一般道路/構内道路", 5 },
        { "freeexpressway", '1', "bfaja@@", u"道路/無料高速道路", 0 },
        { "arcade", '0', "bfaia@@", u"道路/一般道路/アーケード", 10001 },
        { "footpath", '0', "bfwda@@", u"道路/歩行者ネットワーク/歩行者道路/地上/歩道", 10001 },
        { "levelcrossing", '0', "bfwdb@@", u"道路/歩行者ネットワーク/歩行者道路/地上/踏切", 10005 },
        { "crosswalk", '0', "bfwea@@", u"道路/歩行者ネットワーク/横断歩道", 10002 },
        { "footbridge", '0', "bfwfa@@", u"道路/歩行者ネットワーク/歩道橋", 10004 },
        { "ferry", '0', "bfwga@@", u"道路/歩行者ネットワーク/無料渡船", 10010 },
        { "stairs", '0', "bfwha@@", u"道路/歩行者ネットワーク/階段", 10100 },
        { "escalator", '0', "bfwia@@", u"道路/歩行者ネットワーク/エスカレーター", 10200 },
        { "elevator", '0', "bfwja@@", u"道路/歩行者ネットワーク/エレベーター", 10300 },
        { "slope", '0', "bfwka@@", u"道路/歩行者ネットワーク/スロープ", 10400 },
        { "leadin", '0', "bfwaa@@", u"道路/歩行者ネットワーク/誘導対象外/引出し", 30001 },
        { "insidecrossing", '0', "bfwba@@", u"道路/歩行者ネットワーク/誘導対象外/交差点内", 30002 },
        { "transition", '0', "bfwca@@", u"道路/歩行者ネットワーク/誘導対象外/1条2条遷移", 30003 },
        { "leadin2", '0', "bfwab@@", u"道路/歩行者ネットワーク/誘導対象外/引出し", 30001 },
        { "insidecrossing2", '0', "bfwbb@@", u"道路/歩行者ネットワーク/誘導対象外/交差点内", 30002 },
        { "transition2", '0', "bfwcb@@", u"道路/歩行者ネットワーク/誘導対象外/1条2条遷移", 30003 },
    };
    return kinds;
}

// Compares whole names in table order, case included: "toll" gives 1, "Toll" gives -1.
int FindLinkKind(std::string_view name)
{
    const auto& kinds = LinkKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace mapgen
