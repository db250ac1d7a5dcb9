// The sentence for passing a crossing: its shape and roads, the turn, what to walk or drive
// on next and, where several roads leave the same way, which of them to take.
#include "PhraseFormat.h"
#include "RouteGuidance.h"
#include "RouteGuidanceState.h"

#include <array>

using navmap::DoublePercent;
using navmap::FormatPhrase;

namespace {

// The words of the eight 45-degree sectors around the direction of travel, clockwise from
// straight on.
struct SectorWords {
    const char16_t* direction;
    const char16_t* turn; // announcement
    const char16_t* connective;
    const char16_t* request; // instruction
    const char16_t* prefix; // before an action at a mere bend
    const char16_t* count; // how many roads leave this way
    const char16_t* alongPath; // turning with a sidewalk
    int rank; // straight on first, then left before right, front before back
};

// Indexed directly by LinkView::sector, so the order of the rows must match the sector numbers.
// The %d in count is filled by BranchPosition.
constexpr std::array<SectorWords, 8> kSectors { {
    { u"前方", u"直進", u"直進し", u"直進してください", u"", u"分岐の直進方向には%dつの道があります。", u"",
        0 },
    { u"右前方", u"右前方", u"右前方へ進み", u"右前方へ進んでください", u"右前方、",
        u"分岐の右前方には%dつの道があります。", u"を右前方へ道なりに曲がります。", 2 },
    { u"右方向", u"右折", u"右折し", u"右折してください", u"右方向、",
        u"分岐の右方向には%dつの道があります。", u"を右方向へ道なりに曲がります。", 4 },
    { u"右後方", u"右後方", u"右後方へ進み", u"右後方へ進んでください", u"右後方、",
        u"分岐の右後方には%dつの道があります。", u"を右後方へ道なりに曲がります。", 6 },
    { u"後方", u"後方", u"後方へ進み", u"後方へ進んでください", u"後方、",
        u"分岐の後方には%dつの道があります。", u"を後方へ道なりに曲がります。", 7 },
    { u"左後方", u"左後方", u"左後方へ進み", u"左後方へ進んでください", u"左後方、",
        u"分岐の左後方には%dつの道があります。", u"を左後方へ道なりに曲がります。", 5 },
    { u"左方向", u"左折", u"左折し", u"左折してください", u"左方向、",
        u"分岐の左方向には%dつの道があります。", u"を左方向へ道なりに曲がります。", 3 },
    { u"左前方", u"左前方", u"左前方へ進み", u"左前方へ進んでください", u"左前方、",
        u"分岐の左前方には%dつの道があります。", u"を左前方へ道なりに曲がります。", 1 },
} };

// Entry i names a crossing of i + 5 roads, so the table covers 5 to 14.
constexpr std::array<const char16_t*, 10> kNumerals { u"五", u"六", u"七", u"八", u"九", u"十", u"十一",
    u"十二", u"十三", u"十四" };

constexpr int kFacilityKinds[] = { 10002, 10004, 10005, 10010, 10100, 10200, 10300, 10400 };
constexpr int kSidewalk = 10001;
// Kinds 0 to 5 count as ordinary roads; a kind outside that range sets m_minor in Survey.
constexpr int kOtherRoad = 5;
constexpr int kNotGuided = 30000;
constexpr int kNetworkTransition = 30003;

bool IsFacility(int k)
{
    for (int facility : kFacilityKinds)
        if (k == facility) return true;
    return false;
}

// The verb after a kind name, by one-way code (1 up, 2 down, else), for announcement and
// instruction.
struct VerbRule {
    std::u16string_view names[3];
    // First index: 0 up, 1 down, 2 any other one-way code. Second index: 0 announcement, 1
    // instruction.
    const char16_t* verbs[3][2];
    bool silent; // links that are not guided: neither kind name nor verb

    bool Names(std::u16string_view name) const
    {
        // Unused slots are empty and skipped, so a link without a name matches no rule.
        for (std::u16string_view own : names)
            if (!own.empty() && own == name) return true;
        return false;
    }
};

constexpr VerbRule kVerbRules[] = {
    { { u"階段", u"エスカレータ", u"スロープ" },
        { { u"を上ります。", u"を上ってください。" }, { u"を下ります。", u"を下ってください。" },
            { u"", u"" } },
        false },
    { { u"エレベータ" },
        { { u"で上へ移動します。", u"で上へ移動してください。" },
            { u"で下へ移動します。", u"で下へ移動してください。" }, { u"", u"" } },
        false },
    { { u"横断歩道", u"歩道橋", u"踏切" },
        { { u"を渡ります。", u"を渡ってください。" }, { u"を渡ります。", u"を渡ってください。" },
            { u"を渡ります。", u"を渡ってください。" } },
        false },
    { { u"誘導対象外(引出し)", u"誘導対象外(交差点内)", u"誘導対象外(1条2条遷移)" },
        { { u"", u"" }, { u"", u"" }, { u"", u"" } }, true },
};

constexpr const char16_t* kGoOn[2] = { u"を進みます。", u"を進んでください。" };

// One link as the sentence sees it.
struct LinkView {
    int k = 0; // road kind without the flag
    int number = 0;
    std::u16string_view text;
    std::u16string_view name;
    int oneWay = 0;
    int rel = 0; // 1/100 degree clockwise from straight on
    int sector = 0;
};

// Builds one phrase and is then spent: Survey appends to the lists, so a second Compose on the
// same object would count the links twice. The steps hand results on through the members, and an
// empty m_shape or m_action is itself a signal to the later steps. The record is held by reference
// and must outlive the composer.
class PhraseComposer {
public:
    PhraseComposer(const CrossingRecord& record, std::size_t in, std::size_t out, char mode)
        : m_record(record)
        , m_in(in)
        , m_out(out)
        , m_instruction(mode == phrasemode::kSideLink)
    {
    }

    std::u16string Compose();

private:
    void Survey();
    void InsertRoad(const LinkView& link);
    bool Shape();
    void AddRoadList();
    void Action();
    std::u16string Sentence() const;
    std::u16string BranchPosition() const;
    std::u16string SidewalkNotice() const;

    const CrossingRecord& m_record;
    std::size_t m_in;
    std::size_t m_out;
    bool m_instruction;
    std::vector<LinkView> m_links;
    LinkView m_inView;
    // Links per sector, without the one arrived on.
    std::array<int, 8> m_sectorCounts {};
    bool m_major = false;
    bool m_minor = false;
    int m_transitions = 0; // links of kind 30003, the incoming one included
    std::vector<LinkView> m_roads; // entry 0: the incoming road
    // Empty while Shape has returned true means a bend where the kind of road matters, not a
    // crossing to be named.
    std::u16string m_shape;
    std::u16string m_action;
    // Set when the verb already states the direction, so that Sentence leaves out the prefix.
    bool m_alongPath = false;
};

int KindOf(int roadKind)
{
    // The flag sits above the lower five digits: 130003 gives 30003.
    return roadKind % 100000;
}

void PhraseComposer::Survey()
{
    const CrossingLink& in = m_record.links[m_in];
    // Angles point away from the crossing, so straight on is the reverse of the link arrived on:
    // an incoming angle of 9000 gives a heading of 27000, and a link at angle 0 then has rel 9000,
    // to the right.
    const int heading = (in.angle + 18000) % 36000;
    for (const CrossingLink& link : m_record.links) {
        LinkView v { KindOf(link.roadKind), link.roadNumber, link.text, link.name, link.oneWay, 0, 0 };
        // The remainder of a negative difference is negative in C++, hence the added full turn and
        // the second remainder.
        v.rel = ((link.angle - heading) % 36000 + 36000) % 36000;
        // Counts steps of 11.25 degrees and rounds to the nearest group of four, so each sector is
        // centred on its direction. Sector 0 runs from 33750 through 0 to 2249: 33750 / 1125 + 2
        // is 32, which shifts to 8 and is masked to 0.
        v.sector = ((v.rel / 1125 + 2) >> 2) & 7;
        m_links.push_back(v);
    }
    m_inView = m_links[m_in];
    // The link is stored as seen from the crossing but travelled towards it; swapping the code
    // lets Action compare it with the outgoing link.
    m_inView.oneWay = navmap::SwapOneWay(in.oneWay);
    m_inView.sector = 4;
    m_roads.push_back(m_inView);
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const LinkView& v = m_links[i];
        if (v.k == kNetworkTransition) ++m_transitions;
        // The transition count above includes the link arrived on; the sector counts and the two
        // flags must not.
        if (i == m_in) continue;
        ++m_sectorCounts[static_cast<std::size_t>(v.sector)];
        if (v.k == 0 || v.k == 1) m_major = true;
        if (v.k < 0 || v.k > kOtherRoad) m_minor = true;
        // A road that carries on unchanged across the crossing is already entry 0 and is not
        // listed again.
        if (v.k != m_inView.k || v.number != m_inView.number || v.text != m_inView.text) InsertRoad(v);
    }
}

// Roads in order of kind; facilities of a kind by direction, other roads by number and name.
void PhraseComposer::InsertRoad(const LinkView& link)
{
    // Starts behind entry 0, which must remain the incoming road because AddRoadList treats that
    // position specially.
    std::size_t at = 1;
    for (; at < m_roads.size(); ++at) {
        const LinkView& e = m_roads[at];
        // Compared as unsigned, so negative kinds sort behind the others.
        if (static_cast<unsigned>(e.k) > static_cast<unsigned>(link.k)) break;
        if (e.k != link.k) continue;
        if (IsFacility(link.k)) {
            // Facilities of equal rank keep the order in which they were read, and none is
            // dropped: two on the same side are both listed.
            if (kSectors[static_cast<std::size_t>(link.sector)].rank
                < kSectors[static_cast<std::size_t>(e.sector)].rank)
                break;
            continue;
        }
        if (static_cast<unsigned>(link.number) < static_cast<unsigned>(e.number)) break;
        if (link.number != e.number) continue;
        if (link.text == e.text) return;
        if (e.text.empty() || link.text < e.text) break;
    }
    m_roads.insert(m_roads.begin() + static_cast<std::ptrdiff_t>(at), link);
}

// The crossing's shape; false when the crossing is a mere bend and nothing is to be said.
bool PhraseComposer::Shape()
{
    const int n = static_cast<int>(m_links.size());
    if (m_major || m_minor) {
        // Without transition links this counts the ways on; with them, the links that are not
        // transitions. Three plain links give 2 and so a branch point.
        const int others = m_transitions != 0 ? n - m_transitions : n - 1;
        if (others > 1) m_shape = u"分岐点";
        // True even with an empty shape: a bend onto another kind of road may still need an
        // action.
        return true;
    }
    // With three links only two remain besides the one arrived on, so two sectors holding exactly
    // one link each describe the crossing completely.
    const auto holds = [&](int sector) { return m_sectorCounts[static_cast<std::size_t>(sector)] == 1; };
    if (n <= 2) return false;
    if (n == 3) {
        if (holds(0) && (holds(1) || holds(2) || holds(3)))
            m_shape = u"右三叉路";
        else if (holds(0) && (holds(5) || holds(6) || holds(7)))
            m_shape = u"左三叉路";
        else if (holds(1) && holds(7))
            m_shape = u"Ｙ字路";
        else if (holds(2) && holds(6))
            m_shape = u"Ｔ字路";
        else
            m_shape = u"三叉路";
    } else if (n == 4) {
        m_shape = holds(0) && holds(2) && holds(6) ? u"十字路" : u"四叉路";
    } else if (n <= 14) {
        m_shape = FormatPhrase(u"%s叉路", { kNumerals[static_cast<std::size_t>(n - 5)] });
    } else {
        m_shape = FormatPhrase(u"%d叉路", { n });
    }
    return true;
}

// The roads that meet, and the crossing's name, around the shape.
void PhraseComposer::AddRoadList()
{
    std::u16string list;
    for (std::size_t i = 0; i < m_roads.size(); ++i) {
        const LinkView& e = m_roads[i];
        // The unsigned comparison drops negative kinds along with those from 30000 up.
        if (static_cast<unsigned>(e.k) >= kNotGuided || e.name.empty()) continue;
        std::u16string piece;
        if (IsFacility(e.k)) {
            // A facility the user is just leaving is not listed, since it has no direction to
            // take.
            if (i != 0)
                piece = kSectors[static_cast<std::size_t>(e.sector)].direction + DoublePercent(e.name);
        } else if (e.text.empty()) {
            piece = DoublePercent(e.name);
        } else if (e.k == kOtherRoad) {
            piece = DoublePercent(e.text);
        } else if (e.k == kSidewalk) {
            piece = DoublePercent(e.text) + u"の" + DoublePercent(e.name);
        } else {
            // Names go through DoublePercent because the finished phrase is itself a format with
            // open %s slots; a percent sign in a name would otherwise be taken for one.
            piece = DoublePercent(e.text) + u"(" + DoublePercent(e.name) + u")";
        }
        if (piece.empty()) continue;
        if (!list.empty()) list += u"と";
        list += piece;
    }
    if (!list.empty()) m_shape = list + u"の" + m_shape;
    if (!m_record.text.empty()) m_shape += u"(" + DoublePercent(m_record.text) + u")";
}

// What to walk or drive on after the crossing, when it differs from the road arrived on.
void PhraseComposer::Action()
{
    const LinkView& out = m_links[m_out];
    const LinkView& in = m_inView;
    // Returning here leaves m_action empty, and Sentence then speaks only of the turn. At a bend
    // off the straight line the action is still needed, because without a shape it is the whole
    // sentence.
    if (out.k == in.k && out.number == in.number && out.oneWay == in.oneWay
        && !(m_shape.empty() && out.sector != 0))
        return;
    const int mode = m_instruction ? 1 : 0;
    std::u16string_view kind = out.name;
    std::u16string verb = kGoOn[mode];
    bool ruled = false;
    for (const VerbRule& rule : kVerbRules) {
        if (!rule.Names(out.name)) continue;
        const int way = out.oneWay == 1 ? 0 : out.oneWay == 2 ? 1 : 2;
        verb = rule.verbs[way][mode];
        if (rule.silent) kind = {};
        ruled = true;
        break;
    }
    // At a bend the sidewalk verb replaces the usual one and names the direction itself, for
    // example to the right in sector 2.
    if (!ruled && m_shape.empty() && out.sector != 0 && out.name == u"歩道") {
        verb = kSectors[static_cast<std::size_t>(out.sector)].alongPath;
        m_alongPath = true;
    }
    m_action = DoublePercent(kind) + verb;
    // The road's own text is added only when it is present and differs from that of the road
    // arrived on.
    if (out.text == in.text || out.text.empty()) return;
    const std::u16string text = DoublePercent(out.text);
    // A silent or nameless link has no kind to speak of, so its text alone carries the sentence
    // with the plain verb.
    if (kind.empty())
        m_action = text + kGoOn[mode];
    else if (out.k < kOtherRoad)
        m_action = DoublePercent(kind) + u"、" + text + kGoOn[mode];
    else if (out.k == kOtherRoad)
        m_action = text + kGoOn[mode];
    else
        m_action = text + u"の" + DoublePercent(kind) + verb;
}

std::u16string PhraseComposer::Sentence() const
{
    const LinkView& out = m_links[m_out];
    const SectorWords& words = kSectors[static_cast<std::size_t>(out.sector)];
    if (m_shape.empty()) {
        if (m_action.empty()) return {};
        // The two leading %s slots stay open for the caller, which fills in the lead-in and the
        // direction or distance.
        return u"%s%s" + std::u16string(m_alongPath ? u"" : words.prefix) + m_action;
    }
    std::u16string sentence;
    // The doubled %%s survives this pass as %s. A right turn at a crossroads without an action
    // becomes, in the next branch, "%s右折。%s十字路を右折します。", with both slots left for FillPhrase.
    if (!m_instruction && !m_action.empty())
        sentence = FormatPhrase(u"%%s%s。%%s%sを%s、%s", { words.turn, m_shape, words.connective, m_action });
    else if (!m_instruction)
        sentence = FormatPhrase(u"%%s%s。%%s%sを%sます。", { words.turn, m_shape, words.connective });
    else if (!m_action.empty())
        sentence = FormatPhrase(u"%%s%%s%sを%s、%s", { m_shape, words.connective, m_action });
    else
        sentence = FormatPhrase(u"%%s%%s%sを%s。", { m_shape, words.request });
    return sentence + BranchPosition();
}

// Which of several roads leaving the same way to take, counted from the left.
std::u16string PhraseComposer::BranchPosition() const
{
    const LinkView& out = m_links[m_out];
    const int z = m_sectorCounts[static_cast<std::size_t>(out.sector)];
    if (z <= 1) return {};
    // Straight on, the sector wraps around 0: shift it to be contiguous.
    const auto shifted = [&](int rel) { return out.sector == 0 ? (rel + 18000) % 36000 : rel; };
    const int ref = shifted(out.rel);
    int c = 0;
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (i == m_out || i == m_in || m_links[i].sector != out.sector) continue;
        const int rel = shifted(m_links[i].rel);
        // Two roads at the same angle cannot be told apart by position, so no position is given.
        if (rel == ref) return {};
        // Angles grow clockwise, so c ends as the number of roads to the left of the one to take.
        if (rel < ref) ++c;
    }
    std::u16string position;
    if (z < 4)
        position = c == 0 ? u"左側の道を" : c == z - 1 ? u"右側の道を" : u"真ん中の道を";
    else if (c == 0)
        position = u"一番左側の道を";
    else if (c == z - 1)
        position = u"一番右側の道を";
    else if (c < z / 2)
        position = FormatPhrase(u"左から%d番目の道を", { c + 1 });
    else
        position = FormatPhrase(u"右から%d番目の道を", { z - c });
    return FormatPhrase(u"%s%s%s",
        { FormatPhrase(kSectors[static_cast<std::size_t>(out.sector)].count, { z }), position,
            m_instruction ? u"進んでください。" : u"進みます。" });
}

// Where the sidewalk data of the network ends or begins.
std::u16string PhraseComposer::SidewalkNotice() const
{
    const LinkView& out = m_links[m_out];
    // Arriving on a kind of 6 or more means the sidewalk data ends here; arriving on an ordinary
    // road means it begins, and the side to cross to follows from the half-turn the outgoing link
    // lies in.
    if (m_inView.k >= 6) return u"%s%s歩道情報がなくなります。" + m_action;
    if (out.rel < 18000) return u"%s%s歩道情報があります。右側の歩道へ移動します。" + m_action;
    return u"%s%s歩道情報があります。左側の歩道へ移動します。" + m_action;
}

std::u16string PhraseComposer::Compose()
{
    Survey();
    if (!Shape()) return {};
    // Only a named shape gets the roads. Adding them to an empty one would make Action and
    // Sentence treat a bend as a crossing.
    if (!m_shape.empty()) AddRoadList();
    Action();
    // Only entering the transition is announced this way; going from one transition link to
    // another gets the ordinary sentence.
    if (m_links[m_out].k == kNetworkTransition && m_inView.k != kNetworkTransition) return SidewalkNotice();
    return Sentence();
}

// The last position of the link in the record, or -1.
int FindLink(const CrossingRecord& record, int mesh, int link)
{
    for (int i = static_cast<int>(record.links.size()) - 1; i >= 0; --i) {
        const CrossingLink& l = record.links[static_cast<std::size_t>(i)];
        if (l.mesh == mesh && l.link == link) return i;
    }
    return -1;
}

} // namespace

std::u16string CRouteGuidance::BuildCrossingPhrase(
    int nodeMesh, int node, int inMesh, int inLink, int outMesh, int outLink, char mode) const
{
    const auto found = m_crossingsByNode.find({ nodeMesh, node });
    if (found == m_crossingsByNode.end()) return {};
    // A node can have several records. The first that holds both links decides, even if its phrase
    // turns out empty.
    for (int index : found->second) {
        const CrossingRecord& record = m_crossings[static_cast<std::size_t>(index)];
        const int in = FindLink(record, inMesh, inLink);
        const int out = FindLink(record, outMesh, outLink);
        if (in < 0 || out < 0) continue;
        return PhraseComposer(record, static_cast<std::size_t>(in), static_cast<std::size_t>(out), mode)
            .Compose();
    }
    return {};
}

std::u16string CRouteGuidance::BuildCrossingPhraseAt(int index) const
{
    const CRoutePoint* node = m_routePoints.GetAt(index);
    if (!node) return {};
    int in = -1, out = -1;
    // Takes the nearest route link on each side, skipping other points, and stays inside the
    // current segment, so a node without a link on both sides there yields no phrase. The test
    // against 0 guards the case of a negative m_segmentFirst.
    for (int i = index - 1; i >= m_segmentFirst && i >= 0 && in < 0; --i)
        if (PointAt(i).kind == routepoint::kLink) in = i;
    for (int i = index + 1; i < m_segmentLast && out < 0; ++i)
        if (PointAt(i).kind == routepoint::kLink) out = i;
    if (in < 0 || out < 0) return {};
    const CRoutePoint& a = PointAt(in);
    const CRoutePoint& b = PointAt(out);
    return BuildCrossingPhrase(node->mesh, node->node, a.mesh, a.link, b.mesh, b.link, phrasemode::kOnRoute);
}

// Treats the side link the user stands on as the one arrived by and the next route link as the way
// out, so the phrase leads back onto the route. The kSideLink mode selects the instruction
// wording.
std::u16string CRouteGuidance::BuildReturnPhrase(int index, int mesh, int link) const
{
    const CRoutePoint* node = m_routePoints.GetAt(index);
    if (!node) return {};
    for (int i = index + 1; i < m_segmentLast; ++i) {
        const CRoutePoint& b = PointAt(i);
        if (b.kind == routepoint::kLink)
            return BuildCrossingPhrase(
                node->mesh, node->node, mesh, link, b.mesh, b.link, phrasemode::kSideLink);
    }
    return {};
}
