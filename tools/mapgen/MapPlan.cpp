/*
 * Turns a description in degrees into per-mesh nodes, links and turn regulations in whole map
 * units. Link shapes are first cut at the mesh lines, which shows every mesh that is needed; nodes
 * and links are then placed under provisional indexes from 0, and only when all nodes exist are
 * these replaced by final numbers from 1. Keys, limit checks and regulations follow on the
 * numbered plan. The order matters: the same fields hold indexes before the numbering and numbers
 * after it.
 */
#include "MapPlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace mapgen {

namespace {

constexpr int kMeshHeight = 300000; // 5 minutes
constexpr int kMeshWidth = 450000; // 7 minutes 30 seconds
constexpr int kMaxNodes = 99999;
constexpr int kMaxNamedNode = 9999;
constexpr int kMaxLinksAtNode = 8;

struct Point2 {
    double lat, lon;
};

// Rounds towards negative infinity, where plain division rounds towards zero: -1 by 300000 gives
// -1, not 0. The divisor must be positive.
int FloorDiv(long long a, long long b)
{
    return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

// Builds the code from cells counted from the equator and from 0 degrees east; column 800 is 100
// degrees east. Row 428 and column 1117 give pp 53, r 4 and q 317, so 530000 + 3900 + 40 + 5 =
// 533945.
int MeshCodeOfCell(int latCell, int lonCell)
{
    const int pp = latCell / 8, r = latCell % 8, q = lonCell - 800;
    // Negative cells would give wrong digits, as / and % round towards zero, and a q / 8 above 99
    // would spill into the digits of pp.
    if (latCell < 0 || q < 0 || q / 8 > 99) return 0;
    const int code = pp * 10000 + q / 8 * 100 + r * 10 + q % 8;
    return code >= 200000 && code <= 700000 ? code : 0;
}

// Takes fractions because the midpoint of two unit points can fall on a half unit. A point on a
// mesh line belongs to the mesh north or east of it.
int MeshCodeOfDouble(Point2 p)
{
    return MeshCodeOfCell(
        static_cast<int>(std::floor(p.lat / kMeshHeight)), static_cast<int>(std::floor(p.lon / kMeshWidth)));
}

UnitPoint Round(Point2 p)
{
    return { static_cast<int>(std::llround(p.lat)), static_cast<int>(std::llround(p.lon)) };
}

PlanNode BorderNode(UnitPoint at)
{
    PlanNode node;
    node.at = at;
    return node;
}

// One piece of a description link inside one mesh.
struct Piece {
    int code = 0;
    std::vector<UnitPoint> points;
};

// Cuts of segment a-b with the mesh lines strictly between its ends, in order along it.
std::vector<UnitPoint> Cuts(UnitPoint a, UnitPoint b)
{
    struct Cut {
        // Share of the way from a to b, 0 to 1; sorting by it puts latitude and longitude cuts
        // into travel order.
        double t;
        Point2 at;
        bool onLat;
    };
    std::vector<Cut> cuts;
    auto addLines = [&](int from, int to, int step, bool onLat) {
        const int lo = std::min(from, to), hi = std::max(from, to);
        // Starts at the first line strictly above lo and stops before hi: from 300000 to 900000 in
        // steps of 300000 only 600000 is cut. A segment with from equal to to has no lines, so the
        // division below never sees zero.
        for (long long line = static_cast<long long>(FloorDiv(lo, step) + 1) * step; line < hi;
             line += step) {
            const double t = (line - from) / static_cast<double>(to - from);
            // Both coordinates are interpolated, then the one on the mesh line is set to it
            // exactly, so that rounding cannot move the cut off the line.
            Point2 at { a.lat + t * (b.lat - a.lat), a.lon + t * (b.lon - a.lon) };
            (onLat ? at.lat : at.lon) = static_cast<double>(line);
            cuts.push_back({ t, at, onLat });
        }
    };
    addLines(a.lat, b.lat, kMeshHeight, true);
    addLines(a.lon, b.lon, kMeshWidth, false);
    std::sort(cuts.begin(), cuts.end(), [](const Cut& x, const Cut& y) { return x.t < y.t; });
    std::vector<UnitPoint> points;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        Point2 at = cuts[i].at;
        // Two cuts at one rounded point: the segment passes a mesh corner.
        if (i + 1 < cuts.size() && cuts[i + 1].onLat != cuts[i].onLat && Round(cuts[i + 1].at) == Round(at)) {
            (cuts[i].onLat ? at.lon : at.lat) = cuts[i].onLat ? cuts[i + 1].at.lon : cuts[i + 1].at.lat;
            // The merged cut takes each coordinate from the line that fixes it, and the second cut
            // is skipped, so a corner yields one stop.
            ++i;
        }
        points.push_back(Round(at));
    }
    return points;
}

std::vector<Piece> CutIntoMeshes(const std::vector<UnitPoint>& shape)
{
    // The first piece starts with code 0, meaning that no segment has fixed its mesh yet.
    std::vector<Piece> pieces(1);
    pieces[0].points.push_back(shape[0]);
    for (std::size_t s = 0; s + 1 < shape.size(); ++s) {
        std::vector<UnitPoint> stops = Cuts(shape[s], shape[s + 1]);
        stops.push_back(shape[s + 1]);
        for (const UnitPoint& b : stops) {
            const UnitPoint a = pieces.back().points.back();
            // Stops of no length are dropped; their midpoint would say nothing about the direction
            // of travel.
            if (a == b) continue;
            // The midpoint decides the mesh, since a stop on a mesh line belongs to the meshes on
            // both sides of it.
            const int code = MeshCodeOfDouble(
                { (a.lat + static_cast<double>(b.lat)) / 2, (a.lon + static_cast<double>(b.lon)) / 2 });
            // The new piece starts with the last point of the old one, so the cut point ends one
            // piece and begins the next. A link that returns to a mesh gets a further piece there.
            if (pieces.back().code != 0 && code != pieces.back().code) pieces.push_back({ 0, { a } });
            pieces.back().code = code;
            pieces.back().points.push_back(b);
        }
    }
    if (pieces[0].code == 0) {
        // A link of no length: both ends at one point.
        pieces[0].code = MeshCodeOf(shape[0]);
        // Adds the second point, so every piece has at least two.
        pieces[0].points.push_back(shape.back());
    }
    return pieces;
}

// Nodes in the making: per mesh, in creation order, numbered at the end.
struct Builder {
    const MapDescription& d;
    MapPlan& plan;
    std::string& error;
    std::map<int, int> meshIndex; // code -> index
    // Runs parallel to the nodes of each mesh; AddNode extends both together, and Number sorts by
    // it.
    std::vector<std::vector<int>> rank; // per mesh, per node: 0 named, 1 other, 2 made at a border
    std::unordered_map<long long, int> twins; // (description node, mesh) -> node index

    int Mesh(int code) { return meshIndex.at(code); }

    // Returns the node's provisional index. The vector may move as it grows, so references to
    // nodes of this mesh do not survive the call.
    int AddNode(int mesh, PlanNode node, int nodeRank)
    {
        plan.meshes[static_cast<std::size_t>(mesh)].nodes.push_back(std::move(node));
        rank[static_cast<std::size_t>(mesh)].push_back(nodeRank);
        return static_cast<int>(plan.meshes[static_cast<std::size_t>(mesh)].nodes.size() - 1);
    }

    PlanNode& Node(int mesh, int index)
    {
        return plan.meshes[static_cast<std::size_t>(mesh)].nodes[static_cast<std::size_t>(index)];
    }

    // Ties two nodes of different meshes as each other's twin (indexes, numbered later).
    bool Tie(int meshA, int a, int meshB, int b)
    {
        PlanNode& na = Node(meshA, a);
        PlanNode& nb = Node(meshB, b);
        // A node has room for one twin only. A crossing on a mesh corner with links in its home
        // mesh and two others would need two, so it is refused here.
        if (na.neighbourMesh || nb.neighbourMesh) {
            error = "a node on a mesh corner has links in more than two meshes";
            return false;
        }
        // The mesh is stored as its code at once, the node as an index that Number converts later.
        na.neighbourMesh = plan.meshes[static_cast<std::size_t>(meshB)].code;
        na.neighbourNode = b;
        nb.neighbourMesh = plan.meshes[static_cast<std::size_t>(meshA)].code;
        nb.neighbourNode = a;
        return true;
    }

    // The node of a description node in a mesh: the node itself, or its twin there.
    bool NodeIn(int desc, int mesh, int& out)
    {
        const auto [home, index] = plan.nodePlaces[static_cast<std::size_t>(desc)];
        if (home == mesh) return out = index, true;
        // The mesh index fills the low 20 bits. Codes lie in 200000 .. 700000, so there are fewer
        // than 2^20 meshes and keys cannot collide.
        const long long key = static_cast<long long>(desc) << 20 | mesh;
        auto it = twins.find(key);
        if (it != twins.end()) return out = it->second, true;
        PlanNode twin;
        // The twin gets only the position and keeps desc at -1, so it counts as a border node and
        // carries no name of its own.
        twin.at = Node(home, index).at;
        out = AddNode(mesh, twin, 2);
        // Recorded so that further links of this node into the same mesh share one twin.
        twins.emplace(key, out);
        return Tie(home, index, mesh, out);
    }

    bool Run();
    bool PlaceNodes();
    bool PlaceLinks(const std::vector<std::vector<Piece>>& pieces);
    bool Number();
    bool Check(const MeshPlan& mesh);
    bool Regulations();
    void AssignKeys();
    bool RouteNodes(int fromDesc, int toDesc, std::vector<std::pair<int, int>>& out);
};

bool Builder::PlaceNodes()
{
    plan.nodePlaces.resize(d.nodes.size());
    for (std::size_t i = 0; i < d.nodes.size(); ++i) {
        PlanNode node;
        node.desc = static_cast<int>(i);
        node.at = { ToUnits(d.nodes[i].at.lat), ToUnits(d.nodes[i].at.lon) };
        // The lookup cannot fail: Run has entered the code of every node's mesh.
        const int mesh = Mesh(MeshCodeOf(node.at));
        // Stores the home mesh and provisional index, which NodeIn reads while links are placed.
        plan.nodePlaces[i] = { mesh, AddNode(mesh, std::move(node), d.nodes[i].name.empty() ? 1 : 0) };
    }
    return true;
}

bool Builder::PlaceLinks(const std::vector<std::vector<Piece>>& pieces)
{
    plan.linkParts.resize(d.links.size());
    for (std::size_t l = 0; l < d.links.size(); ++l) {
        const std::vector<Piece>& parts = pieces[l];
        int previous = -1, previousMesh = -1; // the border node that ends the previous part
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const int mesh = Mesh(parts[p].code);
            MeshPlan& m = plan.meshes[static_cast<std::size_t>(mesh)];
            // Both ends are 0 until filled in below; the points already run in the description's
            // direction.
            PlanLink link { static_cast<int>(l), 0, 0, parts[p].points };
            if (p == 0) {
                // The first part can lie outside the crossing's home mesh when the crossing sits
                // on a mesh line; NodeIn then supplies the twin.
                if (!NodeIn(d.links[l].from, mesh, link.from)) return false;
            } else {
                // Each cut makes a fresh pair of border nodes: the previous part's end and this
                // part's start, tied to each other. Two links cut at the same point do not share
                // them.
                link.from = AddNode(mesh, BorderNode(parts[p].points.front()), 2);
                if (!Tie(previousMesh, previous, mesh, link.from)) return false;
            }
            if (p + 1 == parts.size()) {
                if (!NodeIn(d.links[l].to, mesh, link.to)) return false;
            } else {
                link.to = AddNode(mesh, BorderNode(parts[p].points.back()), 2);
            }
            previous = link.to;
            previousMesh = mesh;
            const int index = static_cast<int>(m.links.size());
            // Done after both ends exist, since adding a node can move the vector. The index is
            // that of the link appended just below.
            m.nodes[static_cast<std::size_t>(link.from)].links.push_back(index);
            m.nodes[static_cast<std::size_t>(link.to)].links.push_back(index);
            m.links.push_back(std::move(link));
            // Parts are kept from the link's start to its end; RouteNodes relies on that order.
            plan.linkParts[l].emplace_back(mesh, index);
        }
    }
    return true;
}

// Numbers the nodes of each mesh (named description nodes, other description nodes, border
// nodes; each in creation order) and rewrites every reference to them.
bool Builder::Number()
{
    // Numbers for all meshes are worked out before any reference is rewritten, because a twin's
    // number comes from another mesh.
    std::vector<std::vector<int>> numberOf(plan.meshes.size());
    for (std::size_t m = 0; m < plan.meshes.size(); ++m) {
        std::vector<int> order(plan.meshes[m].nodes.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // A stable sort keeps creation order within a rank. Ranks 1, 0, 2, 0 give the order 1, 3,
        // 0, 2, and so the numbers 3, 1, 4, 2.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank[m][a] < rank[m][b]; });
        numberOf[m].resize(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            numberOf[m][static_cast<std::size_t>(order[i])] = static_cast<int>(i + 1);
        if (order.size() > static_cast<std::size_t>(kMaxNodes)) {
            error = "mesh " + std::to_string(plan.meshes[m].code) + " has more than 99999 nodes";
            return false;
        }
    }
    for (std::size_t m = 0; m < plan.meshes.size(); ++m) {
        MeshPlan& mesh = plan.meshes[m];
        std::vector<PlanNode> sorted(mesh.nodes.size());
        for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
            PlanNode& node = mesh.nodes[i];
            if (node.neighbourMesh)
                node.neighbourNode = numberOf[static_cast<std::size_t>(Mesh(node.neighbourMesh))]
                                             [static_cast<std::size_t>(node.neighbourNode)];
            // Moves each node to its number less 1, which makes index + 1 the number from here on.
            // The nodes' link lists stay valid, as links are not reordered.
            sorted[static_cast<std::size_t>(numberOf[m][i] - 1)] = std::move(node);
        }
        mesh.nodes = std::move(sorted);
        for (PlanLink& link : mesh.links) {
            link.from = numberOf[m][static_cast<std::size_t>(link.from)];
            link.to = numberOf[m][static_cast<std::size_t>(link.to)];
        }
    }
    for (auto& [mesh, node] : plan.nodePlaces)
        node = numberOf[static_cast<std::size_t>(mesh)][static_cast<std::size_t>(node)];
    return true;
}

bool Builder::Check(const MeshPlan& mesh)
{
    const std::string where = "mesh " + std::to_string(mesh.code) + ": ";
    // Keyed by the lower and higher node number, so two links in opposite directions between the
    // same nodes also count as a pair joined twice.
    std::map<std::pair<int, int>, int> joined;
    for (const PlanLink& link : mesh.links) {
        const std::string& from
            = d.nodes[static_cast<std::size_t>(d.links[static_cast<std::size_t>(link.desc)].from)].id;
        if (link.from == link.to)
            return error = where + "a link from \"" + from + "\" ends where it starts", false;
        if (!joined.emplace(std::minmax(link.from, link.to), link.desc).second)
            return error = where + "two links join the same nodes (one from \"" + from + "\")", false;
        // The base map's link record has three digits for the point count.
        if (link.points.size() > 999) return error = where + "a link has more than 999 shape points", false;
    }
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        const PlanNode& node = mesh.nodes[i];
        const std::string id
            = node.desc >= 0 ? d.nodes[static_cast<std::size_t>(node.desc)].id : "border node";
        // The count has one digit in the base map's node record, followed by eight neighbour
        // fields.
        if (node.links.size() > static_cast<std::size_t>(kMaxLinksAtNode))
            return error = where + "node \"" + id + "\" has more than 8 links", false;
        // Named nodes hold the lowest numbers, so one beyond 9999 means there are too many. The
        // base map's name record has four digits for the number.
        if (node.desc >= 0 && !d.nodes[static_cast<std::size_t>(node.desc)].name.empty()
            && i + 1 > kMaxNamedNode)
            return error = where + "more than 9999 named nodes", false;
    }
    return true;
}

// Attribute keys of the base map for every named or numbered link, unique in its mesh.
void Builder::AssignKeys()
{
    for (MeshPlan& mesh : plan.meshes) {
        int n = 0;
        for (PlanLink& link : mesh.links) {
            const LinkItem& item = d.links[static_cast<std::size_t>(link.desc)];
            if (item.name.empty() && item.route == 0) continue;
            // Counts through key2 from 1 to 9000 before key1 steps up: n = 8999 gives 1 and 9000,
            // n = 9000 gives 2 and 1. Neither key is ever 0, which marks a link without keys.
            link.key1 = 1 + n / 9000;
            link.key2 = 1 + n % 9000;
            ++n;
        }
    }
}

// The nodes a route passes from one description node to a neighbour: (mesh index, number)
// of every node of the parts of the link between them, both twins at a border.
bool Builder::RouteNodes(int fromDesc, int toDesc, std::vector<std::pair<int, int>>& out)
{
    for (std::size_t l = 0; l < d.links.size(); ++l) {
        const LinkItem& item = d.links[l];
        const bool forward = item.from == fromDesc && item.to == toDesc;
        if (!forward && !(item.from == toDesc && item.to == fromDesc)) continue;
        // A copy, so that reversing it for travel against the link leaves the plan as it is.
        std::vector<std::pair<int, int>> parts = plan.linkParts[l];
        if (!forward) std::reverse(parts.begin(), parts.end());
        for (const auto& [mesh, index] : parts) {
            const PlanLink& link
                = plan.meshes[static_cast<std::size_t>(mesh)].links[static_cast<std::size_t>(index)];
            const std::pair<int, int> a { mesh, forward ? link.from : link.to };
            const std::pair<int, int> b { mesh, forward ? link.to : link.from };
            // Successive links share a crossing, which is listed once. When the next part starts
            // at the twin in another mesh, the pair differs and both are listed. One link over one
            // border thus gives start, border node, its twin, end.
            if (out.empty() || out.back() != a) out.push_back(a);
            out.push_back(b);
        }
        return true;
    }
    error = "turn: no link joins \"" + d.nodes[static_cast<std::size_t>(fromDesc)].id + "\" and \""
        + d.nodes[static_cast<std::size_t>(toDesc)].id + "\"";
    return false;
}

bool Builder::Regulations()
{
    for (const TurnItem& turn : d.turns) {
        std::vector<std::pair<int, int>> route;
        if (!RouteNodes(turn.nodes[0], turn.nodes[1], route)) return false;
        // Taken before the later links are added, as they extend the same route.
        const std::size_t at = route.size() - 1; // the arrival at the turn's crossing
        for (std::size_t i = 1; i + 1 < turn.nodes.size(); ++i)
            if (!RouteNodes(turn.nodes[i], turn.nodes[i + 1], route)) return false;
        MeshPlan& home = plan.meshes[static_cast<std::size_t>(route[at].first)];
        PlanRegulation regulation;
        // Starts one node before the crossing. That node and the arrival come from the same link
        // part, so the first two pairs share the home mesh. Earlier nodes of a cut first link are
        // left out.
        for (std::size_t i = at - 1; i < route.size(); ++i)
            regulation.emplace_back(
                plan.meshes[static_cast<std::size_t>(route[i].first)].code, route[i].second);
        home.regulations.push_back(std::move(regulation));
    }
    return true;
}

bool Builder::Run()
{
    // Every mesh touched, in ascending code order, before any node is made.
    std::vector<std::vector<Piece>> pieces(d.links.size());
    std::vector<int> codes;
    for (const NodeItem& node : d.nodes)
        codes.push_back(MeshCodeOf({ ToUnits(node.at.lat), ToUnits(node.at.lon) }));
    for (std::size_t l = 0; l < d.links.size(); ++l) {
        const LinkItem& link = d.links[l];
        std::vector<UnitPoint> shape;
        auto add = [&](GeoPoint p) { shape.push_back({ ToUnits(p.lat), ToUnits(p.lon) }); };
        add(d.nodes[static_cast<std::size_t>(link.from)].at);
        for (const GeoPoint& p : link.via)
            add(p);
        add(d.nodes[static_cast<std::size_t>(link.to)].at);
        for (const UnitPoint& p : shape)
            if (MeshCodeOf(p) == 0) return error = "a shape point lies outside the meshes", false;
        pieces[l] = CutIntoMeshes(shape);
        // A link can pass through a mesh that holds none of its shape points, so the pieces
        // contribute codes too.
        for (const Piece& piece : pieces[l])
            codes.push_back(piece.code);
    }
    if (std::find(codes.begin(), codes.end(), 0) != codes.end())
        return error = "a node lies outside the meshes", false;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    for (int code : codes) {
        meshIndex[code] = static_cast<int>(plan.meshes.size());
        MeshPlan& mesh = plan.meshes.emplace_back();
        mesh.code = code;
        // Reverses MeshCodeOfCell: 533945 gives south 53 * 2400000 + 4 * 300000 = 128400000 and
        // west (312 + 5 + 800) * 450000 = 502650000.
        mesh.south = code / 10000 * 2400000 + code % 100 / 10 * kMeshHeight;
        mesh.north = mesh.south + kMeshHeight;
        mesh.west = (8 * (code % 10000 / 100) + code % 10 + 800) * kMeshWidth;
        mesh.east = mesh.west + kMeshWidth;
    }
    rank.resize(plan.meshes.size());
    // Nodes go before links, which look up their ends' homes, and numbering waits until the links
    // have added their border nodes.
    if (!PlaceNodes() || !PlaceLinks(pieces) || !Number()) return false;
    AssignKeys();
    for (const MeshPlan& mesh : plan.meshes)
        if (!Check(mesh)) return false;
    return Regulations();
}

} // namespace

int ToUnits(double degrees)
{
    // Rounds to the nearest unit, halves away from zero.
    return static_cast<int>(std::llround(degrees * 3600000.0));
}

int MeshCodeOf(UnitPoint point)
{
    return MeshCodeOfCell(FloorDiv(point.lat, kMeshHeight), FloorDiv(point.lon, kMeshWidth));
}

bool PlanMaps(const MapDescription& description, MapPlan& plan, std::string& error)
{
    plan = {};
    // Checked before conversion: 360 degrees are 1296000000 units, which still fit an int. The
    // negated test also refuses NaN, which fails every comparison.
    for (const NodeItem& node : description.nodes)
        if (!(std::fabs(node.at.lat) < 90 && std::fabs(node.at.lon) < 360))
            return error = "node \"" + node.id + "\" lies outside the meshes", false;
    Builder builder { description, plan, error, {}, {}, {} };
    return builder.Run();
}

} // namespace mapgen
