// The MRD and MRX readers on hand-made records and on generated files that the test breaks:
// cut short, counts patched, kinds changed, garbage. Broken input fails cleanly.
#include "GeneratedMaps.h"
#include "MapFolders.h"
#include "MapTestUtil.h"
#include "MrdRecords.h"
#include "MrxRecords.h"

#include "tivtest.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// Four nodes and four links in a square, inside a single mesh, which is why the helpers below read
// only the first mesh of the plan. The order of the links matters: the MRX test calls them 1 to 4.
// Links 1 and 4 share a name, link 3 has none, link 1 has a traffic direction and link 2 a one-way
// direction.
const char* kTown = R"(origin 35.70 139.70
node a @0,0 name "いちばん"
node b @100,0 name "にばん"
node c @100,100
node d @0,100
link a b name "一番通り" kind national route 20 traffic 1
link b c name "二番通り" oneway 2 kind stairs
link c d traffic 3
link d a name "一番通り" via @-10,50
)";

std::string MrdBytes(const maptest::GeneratedMaps& g)
{
    // The path is that of layout 8100, so the maps must have been generated in that layout.
    return maptest::ReadHost(DevicePathToHost(MrdMeshPath(g.Mrd(), 8100, g.plan.meshes[0].code)));
}

std::string MrxBytes(const maptest::GeneratedMaps& g)
{
    // Network type 0 has a single variant, so the first entry is the file.
    const auto files = MrxMeshFileVariants(g.Mrx(), 0, std::to_string(g.plan.meshes[0].code));
    return maptest::ReadHost(DevicePathToHost(files[0].mesh));
}

std::size_t RecordCount(const CMrdRecords& r)
{
    // Each record of a known kind lands in exactly one of these lists, so the sum can be compared
    // with the file size divided by 256.
    return r.Meshes().size() + r.NodeNames().size() + r.LinkAttrs().size() + r.LinkNames().size()
        + r.Nodes().size() + r.Links().size();
}

// A record of blanks with the given text at its start.
std::string Record(const std::string& start)
{
    std::string r(256, ' ');
    return r.replace(0, start.size(), start);
}

TEST(MapRecordsTest, MrdRecordsSortAndSearch)
{
    // The first two characters are the kind; a node number or a pair of node numbers of five
    // digits follows, and for a link then the sequence. The nodes 5, 1, -1 and 3 come out as 1, 3,
    // 5 and -1, and the two parts of one link swap into sequence order.
    std::string file = Record("3100005") + Record("3100001") + Record("31-0001") + Record("3100003")
        + Record("32000010000202") + Record("32000010000201") + Record("12xxxx") + Record("33") + "3100009";
    CMrdRecords r;
    r.LoadBytes(file);
    ASSERT_EQ(r.Nodes().size(), 4u) << "kinds 12 and 33 and the short tail are skipped";
    EXPECT_EQ(r.Nodes()[0].node, 1);
    EXPECT_EQ(r.Nodes()[3].node, -1) << "numbers compare unsigned";
    EXPECT_EQ(r.FindNode(3), 1);
    EXPECT_EQ(r.FindNode(5), 2);
    EXPECT_EQ(r.FindNode(4), -1);
    EXPECT_EQ(r.FindNode(0), -1);
    EXPECT_EQ(r.FindNode(6), -1);
    // The result is a position in the sorted list: node -1 is at 3, while a result of -1 means not
    // found.
    EXPECT_EQ(r.FindNode(-1), 3);
    ASSERT_EQ(r.Links().size(), 2u);
    EXPECT_EQ(r.Links()[0].sequence, 1);
    EXPECT_EQ(r.Links()[1].sequence, 2);
    EXPECT_EQ(CMrdRecords().FindNode(1), -1);
    EXPECT_EQ(r.Load(u"\\flashdisk\\none.mrd"), 0);
}

TEST(MapRecordsTest, MrdNameGroupOfCode06HasNoName)
{
    // The name groups start at byte 16 and are 70 bytes apart. In each the code is at 0, the
    // length at 26 and the text at 28. Both groups get a length and a text, so only the code 06
    // can explain why the first reads as length 0.
    std::string rec = Record("2300010002000102");
    rec.replace(16, 2, "06");
    rec.replace(16 + 26, 2, "10");
    rec.replace(16 + 28, 20, "ABCDEFGHIJKLMNOPQRST");
    rec.replace(86, 2, "01");
    rec.replace(86 + 26, 2, "04");
    rec.replace(86 + 28, 20, "abcdefghijklmnopqrst");
    CMrdRecords r;
    r.LoadBytes(rec);
    ASSERT_EQ(r.LinkNames().size(), 1u);
    const MrdLinkNameRecord& n = r.LinkNames()[0];
    EXPECT_EQ(n.key1, 1);
    EXPECT_EQ(n.key2, 2);
    EXPECT_EQ(n.groupCount, 2);
    EXPECT_EQ(n.groups[0].nameLength, 0);
    EXPECT_EQ(n.groups[1].nameLength, 4);
    // The length counts two-byte characters, so 4 stands for 8 bytes of text.
    EXPECT_EQ(std::string(n.groups[1].name, 8), "abcdefgh");
}

TEST(MapRecordsTest, BrokenMrdFilesReadWhatIsWhole)
{
    const auto g = maptest::Generate("brokenmrd", kTown, {});
    const std::string bytes = MrdBytes(g);
    ASSERT_EQ(bytes.size() % 256, 0u);
    const std::size_t whole = bytes.size() / 256;
    CMrdRecords full;
    full.LoadBytes(bytes);
    ASSERT_EQ(RecordCount(full), whole);
    // The cuts leave nothing, one byte less than a record, a last record that is cut short, and
    // exactly one record fewer. The expected count is the cut divided by 256, rounded down.
    for (std::size_t cut :
        { std::size_t { 0 }, std::size_t { 255 }, bytes.size() - 100, bytes.size() - 256 }) {
        CMrdRecords r;
        r.LoadBytes(std::string_view(bytes).substr(0, cut));
        EXPECT_EQ(RecordCount(r), cut / 256) << "cut at " << cut;
    }
    // A node claiming 9 links exposes 8; a record of another kind is skipped.
    std::string patched = bytes;
    const std::size_t node = patched.find("31000");
    // Makes sure the match is the start of a record and not digits in the middle of one.
    ASSERT_EQ(node % 256, 0u);
    patched[node + 29] = '9';
    // The first record loses its known kind, so one record fewer is expected below.
    patched.replace(0, 2, "12");
    CMrdRecords r;
    r.LoadBytes(patched);
    EXPECT_EQ(RecordCount(r), whole - 1);
    // Loading sorts the nodes, so the patched one is found by its number and not by its place in
    // the file.
    const int at = r.FindNode(std::stoi(patched.substr(node + 2, 5)));
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.Nodes()[static_cast<std::size_t>(at)].linkCount, 8);
}

TEST(MapRecordsTest, MrdGarbageNeverReadsOutside)
{
    std::mt19937 random(tiv::test::Seed());
    static const char* const kinds[] = { "11", "21", "22", "23", "31", "32" };
    for (int round = 0; round < 200; ++round) {
        // One to eight whole records and a tail of 0 to 255 bytes.
        std::string bytes(256 * (1 + random() % 8) + random() % 256, '\0');
        // Three bytes in four are digits, so many number fields hold plausible but wrong values;
        // the rest are arbitrary bytes.
        for (char& c : bytes)
            c = static_cast<char>(random() % 4 ? '0' + random() % 10 : random());
        // Giving each whole record a known kind makes the expected count exact. A tail of two
        // bytes or more gets one too and must still be left out.
        for (std::size_t at = 0; at + 2 <= bytes.size(); at += 256)
            bytes.replace(at, 2, kinds[random() % 6]);
        CMrdRecords r;
        r.LoadBytes(bytes);
        EXPECT_EQ(RecordCount(r), bytes.size() / 256);
        for (const MrdNodeRecord& n : r.Nodes())
            EXPECT_LE(n.linkCount, 8);
    }
}

void ExpectEmpty(const CMrxRecords& r)
{
    // The header is checked along with the lists, because a failed load must leave neither part of
    // the broken file nor anything of the file loaded before.
    EXPECT_TRUE(r.Nodes().empty());
    EXPECT_TRUE(r.Links().empty());
    EXPECT_TRUE(r.Attrs().empty());
    EXPECT_EQ(r.Header().linkCount, 0);
    EXPECT_EQ(r.Header().meshCode[0], '\0');
}

void PutI32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    // Writes the low byte first whatever the byte order of the host, as the counts in the file are
    // stored.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

TEST(MapRecordsTest, MrxAttributesNamesAndDirections)
{
    const auto g = maptest::Generate("mrxattrs", kTown, {});
    CMrxRecords r;
    ASSERT_EQ(r.LoadBytes(MrxBytes(g)), 1);
    ASSERT_EQ(r.Links().size(), 4u);
    // Link 1: a named link with a direction record before its name record.
    EXPECT_EQ(r.GetLinkName(1).size(), 16u) << "a key of 16 bytes is taken whole";
    EXPECT_EQ(r.GetLinkName(1), r.GetLinkName(4)) << "one name record for both";
    EXPECT_EQ(r.GetLinkName(3), u"");
    // The code bff@@@@ carries the traffic value of the description and bfg@@@@ the one-way value.
    // Link 1 has traffic 1 and no one-way, link 2 has oneway 2.
    EXPECT_EQ(r.GetAttrDirection(1, "bff@@@@"), 1);
    EXPECT_EQ(r.GetAttrDirection(1, "bfg@@@@"), 0);
    EXPECT_EQ(r.GetAttrDirection(2, "bfg@@@@"), 2);
    EXPECT_EQ(r.GetAttrDirection(3, "bff@@@@"), 0) << "items of both directions";
    EXPECT_EQ(r.GetAttrDirection(99, "bff@@@@"), 0) << "no link of the mesh";
    EXPECT_EQ(r.GetLinkName(99), u"");
    EXPECT_EQ(r.FindLink(99), -1);
    EXPECT_EQ(r.FindNode(99), -1);
    EXPECT_EQ(r.FindAttr(99), -1);

    // An item naming a link the mesh lacks is kept, and attaches to nothing.
    std::string bytes = MrxBytes(g);
    const std::size_t name = bytes.find("bfn@@@@");
    ASSERT_NE(name, std::string::npos);
    // The attribute code stands 6 bytes into its record and the link number of the first item at
    // byte 50. The record is the one shared by links 1 and 4, so the patch takes the name from
    // link 1 alone.
    const std::size_t record = name - 6;
    PutI32(bytes, record + 50, 999);
    ASSERT_EQ(r.LoadBytes(bytes), 1);
    const auto kept = std::find_if(r.Attrs().begin(), r.Attrs().end(),
        [](const MrxAttrRecord& a) { return !a.items.empty() && a.items[0].link == 999; });
    ASSERT_NE(kept, r.Attrs().end());
    EXPECT_EQ(kept->items.size(), 2u);
    EXPECT_EQ(r.GetLinkName(1), u"") << "link 1 lost its name item";
    EXPECT_EQ(r.GetLinkName(4).size(), 16u);
}

TEST(MapRecordsTest, BrokenMrxFilesKeepNothing)
{
    const auto g = maptest::Generate("brokenmrx", kTown, {});
    const std::string bytes = MrxBytes(g);
    CMrxRecords r;
    // Tries each length short of the whole. Unlike the MRD reader, which keeps the records that
    // are complete, this one takes the file entirely or not at all.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        ASSERT_EQ(r.LoadBytes(std::string_view(bytes).substr(0, cut)), 0) << "cut at " << cut;
        ExpectEmpty(r);
    }
    ASSERT_EQ(r.LoadBytes(bytes), 1);
    // Counts far beyond the bytes left: the node count, a node's link count, a link's point count.
    const std::size_t firstNode = 256;
    const std::size_t firstLink = bytes.find("bfaca@@") - 6;
    // A value to write low byte first at an offset. The width matters: the link count at a node
    // has only two bytes, so four would spill into the field after it. The shape count 0x40000000
    // times 4 or 8 wraps to 0 in 32 bits, so a size check has to be done in wider arithmetic.
    struct Patch {
        std::size_t at;
        std::uint32_t value;
        int bytes;
        const char* what;
    } patches[] = {
        { 132, 0x7FFFFFFF, 4, "node count" },
        { 140, 0x10000, 4, "link count" },
        { 148, 1000, 4, "attribute count" },
        { firstNode + 62, 0x7FFF, 2, "links at a node" },
        { firstLink + 54, 0x40000000, 4, "shape points" },
    };
    for (const Patch& p : patches) {
        std::string broken = bytes;
        for (int i = 0; i < p.bytes; ++i)
            broken[p.at + static_cast<std::size_t>(i)] = static_cast<char>(p.value >> (8 * i));
        EXPECT_EQ(r.LoadBytes(broken), 0) << p.what;
        // The reader still held the full file before the first patch, so this also shows that a
        // failed load clears the old contents.
        ExpectEmpty(r);
    }
    // Negative counts read nothing; the bytes after are ignored.
    std::string negative = bytes;
    PutI32(negative, 148, static_cast<std::uint32_t>(-5));
    ASSERT_EQ(r.LoadBytes(negative), 1);
    EXPECT_TRUE(r.Attrs().empty());
    EXPECT_EQ(r.GetLinkName(1), u"");
    // A header with no records.
    std::string empty = bytes.substr(0, 256);
    // With the three counts at 0 the header alone is a complete file.
    PutI32(empty, 132, 0);
    PutI32(empty, 140, 0);
    PutI32(empty, 148, 0);
    ASSERT_EQ(r.LoadBytes(empty), 1);
    EXPECT_TRUE(r.Links().empty());
    EXPECT_EQ(r.GetLinkName(1), u"");
    EXPECT_EQ(r.Load(u"\\flashdisk\\none.mrx"), 0);
}

TEST(MapRecordsTest, MrxNodeIdentifiersCompareUnsigned)
{
    const auto g = maptest::Generate("unsigned", kTown, {});
    std::string bytes = MrxBytes(g);
    // The node number is 2 bytes into its record. This turns node 1 into a number that is negative
    // as an int but large when unsigned, so it moves from first to last and node 2 takes position
    // 0.
    PutI32(bytes, 256 + 2, 0x80000001u);
    CMrxRecords r;
    ASSERT_EQ(r.LoadBytes(bytes), 1);
    const int id = static_cast<int>(0x80000001u);
    EXPECT_EQ(r.FindNode(id), static_cast<int>(r.Nodes().size()) - 1) << "sorted after the positive ones";
    EXPECT_EQ(r.FindNode(1), -1);
    EXPECT_EQ(r.FindNode(2), 0);
}

} // namespace
