// Route points, the point list and the route result file.
#include "RoutePointList.h"
#include "MapTestUtil.h"

#include "tivtest.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using tiv::test::Utf8;

// Gives one character per point in list order, so a whole list can be compared with a short string
// from the case table.
std::string Kinds(const CRoutePointList& list)
{
    std::string kinds;
    for (const CRoutePoint& p : list.Points())
        kinds += p.kind;
    return kinds;
}

TEST(RoutePointListTest, RouteFiles)
{
    // The columns are a case label, the file's text, the result expected from Load and the
    // expected kinds in order.
    const auto cases = maptest::ReadCases("route_files.tsv");
    ASSERT_GT(cases.size(), 10u);
    for (const auto& c : cases) {
        ASSERT_EQ(c.size(), 4u) << c[0];
        const std::u16string path = u"\\flashdisk\\routes\\RouteResult.txt";
        maptest::WriteDeviceFile(path, maptest::Sjis(std::string_view(c[1])));
        CRoutePointList list;
        // The list starts with a point in it, so a Load that appended rather than replaced would
        // show up as an extra S at the front of the kinds.
        list.AddStart(1, 2);
        EXPECT_EQ(list.Load(path.c_str()), std::stoi(c[2])) << c[0];
        EXPECT_EQ(Kinds(list), c[3]) << c[0];
    }
}

TEST(RoutePointListTest, FieldsOfALine)
{
    CRoutePointList list;
    // The fields run kind, lat, lon, mesh, node, link, roads, count, index, oneWay, roadKind,
    // roadNumber, name, text. The first line fills all of them; the second feeds malformed and
    // empty ones.
    list.LoadText(maptest::Sjis(
        std::string_view("L, 35.5 ,+139.25,533945,-7,12,3,4,5,1,100004,412,\"国道412号\",駅前大通り\r\n"
                         "P,-1e-3,abc,99999999999,x, 42z,,,,,,,,\"a,b\"c\r\n")));
    ASSERT_EQ(list.GetSize(), 2);
    const CRoutePoint& l = *list.GetAt(0);
    EXPECT_EQ(l.kind, 'L');
    EXPECT_EQ(l.lat, 35.5);
    EXPECT_EQ(l.lon, 139.25);
    EXPECT_EQ((std::vector<int> {
                  l.mesh, l.node, l.link, l.roads, l.count, l.index, l.oneWay, l.roadKind, l.roadNumber }),
        (std::vector<int> { 533945, -7, 12, 3, 4, 5, 1, 100004, 412 }));
    EXPECT_EQ(Utf8(l.name), "国道412号");
    EXPECT_EQ(Utf8(l.text), "駅前大通り");
    // Numbers read as the C library reads them; text after a closing quote is dropped.
    const CRoutePoint& p = *list.GetAt(1);
    EXPECT_EQ(p.lat, -0.001);
    EXPECT_EQ(p.lon, 0.0);
    // 99999999999 does not fit an int and is held at the largest one.
    EXPECT_EQ(p.mesh, 2147483647);
    EXPECT_EQ(p.node, 0);
    // The leading space is skipped and reading stops at the z.
    EXPECT_EQ(p.link, 42);
    // An empty number field reads as 0, not as the -1 that stands for an unset road number.
    EXPECT_EQ(p.roadNumber, 0);
    EXPECT_EQ(p.name, u"");
    // A comma inside quotes does not end the field.
    EXPECT_EQ(p.text, u"a,b");
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

// Joins 0 to 5 pieces, so empty texts occur too. The pieces mix the separator, quotes and line
// breaks with full-width and half-width Japanese.
std::u16string RandomText(std::mt19937& random)
{
    static const std::u16string_view kPieces[]
        = { u"駅前", u"大通り", u",", u"\"", u"\r", u"\n", u"a", u" ", u"国道412号", u"ｴｷﾏｴ", u"橋", u"、" };
    std::u16string text;
    for (unsigned n = random() % 6; n > 0; --n)
        text += kPieces[random() % std::size(kPieces)];
    return text;
}

// What the file keeps of a text.
std::u16string Kept(const std::u16string& text)
{
    // Commas stay, since quoting protects them; only quotes and line breaks go. For example a,
    // quote, comma, CR, b is kept as a, comma, b.
    std::u16string kept;
    for (char16_t c : text)
        if (c != u'"' && c != u'\r' && c != u'\n') kept += c;
    return kept;
}

TEST(RoutePointListTest, SaveAndLoad)
{
    std::mt19937 random(tiv::test::Seed());
    CRoutePointList list;
    list.AddStart(35.6866, 139.6949);
    for (int i = 0; i < 300; ++i) {
        // Eight random decimals, two more than the file holds, so that saving really has to round.
        const double lat = 35 + (random() % 100000000) / 1e8, lon = 139 + (random() % 100000000) / 1e8;
        const int mesh = 533900 + static_cast<int>(random() % 100),
                  id = static_cast<int>(random() % 20000) - 100;
        // Gives -1, 49999 or 99999.
        const int roadKind = static_cast<int>(random() % 3) * 50000 - 1;
        switch (random() % 5) {
        case 0:
            list.AddNode(lat, lon, mesh, id, 3, u"", RandomText(random));
            break;
        case 1:
            list.AddLink(lat, lon, mesh, id, 4, 1, roadKind, 412, RandomText(random), RandomText(random));
            break;
        case 2:
            list.AddShapePoint(
                lat, lon, mesh, id, 4, i % 4, 2, roadKind, -1, RandomText(random), RandomText(random));
            break;
        case 3:
            list.AddSideLink(lat, lon, mesh, id, 2, 0, roadKind, 7, RandomText(random), RandomText(random));
            break;
        default:
            list.AddVia(lat, lon);
        }
    }
    list.AddEnd(-35.5, -139.000001);
    const std::u16string path = u"\\flashdisk\\routes\\saved.txt";
    ASSERT_EQ(list.Save(path.c_str()), 1);
    CRoutePointList read;
    ASSERT_EQ(read.Load(path.c_str()), 1);
    // The loop below dereferences GetAt for every index of the first list, and GetAt returns null
    // past the end, so the sizes must agree first.
    ASSERT_EQ(read.GetSize(), list.GetSize()) << "no point is lost";
    for (int i = 0; i < list.GetSize(); ++i) {
        CRoutePoint want = *list.GetAt(i);
        const CRoutePoint& got = *read.GetAt(i);
        // Rounding to six decimals moves a value by at most half of the last one.
        EXPECT_NEAR(got.lat, want.lat, 5e-7);
        EXPECT_NEAR(got.lon, want.lon, 5e-7);
        // The position has been checked within its tolerance, so it is taken over from the point
        // read; the comparison below then demands that all other fields match exactly.
        want.lat = got.lat;
        want.lon = got.lon;
        want.name = Kept(want.name);
        want.text = Kept(want.text);
        EXPECT_EQ(got, want) << i << " " << Utf8(want.text);
    }
    // The file as written: six decimals, CR LF, CP932.
    std::string bytes;
    ASSERT_TRUE(ReadDeviceFile(path, bytes));
    // Fields a start point does not take are written as -1, except roads, count and oneWay, which
    // are 0.
    const std::string first = "S,35.686600,139.694900,-1,-1,-1,0,0,-1,0,-1,-1,,\r\n";
    const std::string last = "E,-35.500000,-139.000001,-1,-1,-1,0,0,-1,0,-1,-1,,\r\n";
    EXPECT_EQ(bytes.substr(0, first.size()), first);
    EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);
    // Rounding and dropped characters cost something only on the first save: writing the loaded
    // list again gives the same bytes.
    EXPECT_EQ(read.SaveText(), bytes);
}

TEST(RoutePointListTest, FilesThatCannotBeReadOrWritten)
{
    CRoutePointList list;
    list.AddStart(1, 2);
    list.AddEnd(3, 4);
    EXPECT_EQ(list.Save(u"\\flashdisk\\no such folder\\RouteResult.txt"), 0);
    EXPECT_EQ(list.Save(nullptr), 0);
    EXPECT_EQ(list.Load(u"\\flashdisk\\no such folder\\RouteResult.txt"), 0);
    EXPECT_EQ(list.GetSize(), 0) << "emptied all the same";
    // Filled again so that the null path, too, is seen to empty the list.
    list.AddStart(1, 2);
    EXPECT_EQ(list.Load(nullptr), 0);
    EXPECT_EQ(list.GetSize(), 0);
}

// A line is read whole, however long.
TEST(RoutePointListTest, LongLines)
{
    CRoutePointList list;
    list.AddStart(35, 139);
    list.AddLink(35, 139, 533945, 1, 2, 0, 2, 1, std::u16string(3000, u'道'), std::u16string(5000, u'x'));
    list.AddEnd(35.1, 139.1);
    const std::string file = list.SaveText();
    // In CP932 the name takes 3000 * 2 bytes and the text 5000, which makes 11000 before any other
    // field.
    EXPECT_GT(file.size(), 11000u);
    CRoutePointList read;
    ASSERT_EQ(read.LoadText(file), 1);
    ASSERT_EQ(read.GetSize(), 3);
    EXPECT_EQ(read.GetAt(1)->name, list.GetAt(1)->name);
    EXPECT_EQ(read.GetAt(1)->text, list.GetAt(1)->text);
}

TEST(RoutePointListTest, PointsAndTheList)
{
    CRoutePoint p;
    EXPECT_EQ(p.kind, routepoint::kUnset);
    p.SetNode(35, 139, 533945, 12, 4, u"", u"駅前");
    CRoutePoint copy(p);
    EXPECT_EQ(copy, p);
    p.SetShapePoint(35.1, 139.1, 533946, 7, 5, 2, 1, 3, 20, u"県道20号", u"中央通り");
    // Assigns over a point that already holds other values and texts, unlike the copy construction
    // above.
    copy = p;
    EXPECT_EQ(copy, p);
    EXPECT_EQ(copy.node, -1) << "a setter unsets what it does not take";
    EXPECT_EQ(copy.roads, 0);
    EXPECT_EQ(copy.index, 2);
    // A setter may take texts of the point itself.
    p.SetSideLink(p.lat, p.lon, p.mesh, p.link, p.count, p.oneWay, p.roadKind, p.roadNumber, p.name, p.text);
    // Where the arguments refer into the point itself, clearing it before they are copied would
    // lose this text.
    EXPECT_EQ(Utf8(p.text), "中央通り");
    EXPECT_EQ(p.kind, routepoint::kSideLink);
    // The index was 2 from the shape point; a side link takes none, so it is unset again.
    EXPECT_EQ(p.index, -1);
    p.SetEnd(1, 2);
    CRoutePoint end;
    end.kind = routepoint::kEnd;
    end.lat = 1;
    end.lon = 2;
    // Equality with a fresh point shows that nothing of the earlier side link is left, texts
    // included.
    EXPECT_EQ(p, end);

    CRoutePointList list;
    // A negative index is refused with -1 and the list stays as it was.
    EXPECT_EQ(list.SetAtGrow(-1, p), -1);
    EXPECT_EQ(list.GetSize(), 0);
    // Growing an empty list to index 2 fills places 0 and 1 with unset points.
    EXPECT_EQ(list.SetAtGrow(2, p), 2);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(0)->kind, routepoint::kUnset);
    EXPECT_EQ(*list.GetAt(2), p);
    // Add and the typed adders return the index of the new point, here 3 and then 4.
    EXPECT_EQ(list.Add(copy), 3);
    EXPECT_EQ(list.AddStart(0, 0), 4);
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
}

} // namespace
