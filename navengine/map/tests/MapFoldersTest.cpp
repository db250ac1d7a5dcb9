/*
 * Checks how paths inside the map folders are built, how a folder's layout and meshes are
 * recognised, and how rows of the management tables are read. The path tests compare strings alone
 * and need no files. The layout test writes empty files into the device root, since the listing
 * goes by folder and file name. Unusable input is answered with an empty path or list, 0 or false,
 * and the tests pin down which.
 */
#include "MapFolders.h"
#include "MapTestUtil.h"

#include "tivtest.h"

#include <gtest/gtest.h>

namespace {

using tiv::test::Utf8;

TEST(MapFoldersTest, BaseMapFileNames)
{
    const std::u16string f = u"\\flashdisk\\maps\\routedata\\MRD";
    EXPECT_EQ(Utf8(MrdMeshListPattern(f, 8100)), "\\flashdisk\\maps\\routedata\\MRD\\00Base_DB\\*.mrd");
    EXPECT_EQ(Utf8(MrdMeshListPattern(f, 8000)), "\\flashdisk\\maps\\routedata\\MRD\\基本DB\\*.mrd");
    EXPECT_EQ(Utf8(MrdMeshPath(u"F", 8100, 533945)), "F\\00Base_DB\\533945.mrd");
    // The code is padded to six digits, so 12345 becomes 012345.
    EXPECT_EQ(Utf8(MrdMeshPath(u"F", 0, 12345)), "F\\基本DB\\012345.mrd") << "any other layout is Japanese";
    EXPECT_EQ(
        Utf8(MrdRegulationPath(u"F", 8100, 533945)), "F\\06All_Node_Traffic_Control\\533945_kisei_n.csv");
    EXPECT_EQ(Utf8(MrdRegulationPath(u"F", 8000, 533945)), "F\\全道路ノード規制情報\\533945_kisei_n.csv");
    EXPECT_EQ(Utf8(MrdAttrNameMasterPath(u"F", 8100)), "F\\13Link_Attrib_Name_Info\\Link_Attr.csv");
    EXPECT_EQ(Utf8(MrdAttrNameMasterPath(u"F", 8000)), "F\\リンク内属性名称マスタ\\Link_Attr.csv");
    EXPECT_EQ(Utf8(MrdBridgeTunnelMasterPath(u"F", 8100)), "F\\19Bridge_Tunnel_Info\\Link_Attr_All.csv");
    EXPECT_EQ(Utf8(MrdBridgeTunnelMasterPath(u"F", 8000)), "F\\橋トンネルマスタ\\Link_Attr_All.csv");
    EXPECT_EQ(Utf8(MrdCrossingMasterPath(u"F", 8100)), "F\\12Intersection_Info\\Kousaten.csv");
    EXPECT_EQ(Utf8(MrdCrossingMasterPath(u"F", 8000)), "F\\交差点マスタ\\Kousaten.csv");
}

TEST(MapFoldersTest, NetworkFileNames)
{
    // The network type picks the folder: 0 is 10000, 1 is 25000 and 2 the pedestrian network. The
    // pedestrian tables keep 10000 in their file names, so folder and file name cannot be derived
    // from one another.
    EXPECT_EQ(Utf8(MrxMeshFrameTablePath(u"N", 0)), "N\\10000\\管理ファイル\\図郭定義\\10000_mbd.csv");
    EXPECT_EQ(Utf8(MrxMeshFrameTablePath(u"N", 1)), "N\\25000\\管理ファイル\\図郭定義\\25000_mbd.csv");
    EXPECT_EQ(Utf8(MrxMeshFrameTablePath(u"N", 2)), "N\\歩行者NW\\管理ファイル\\図郭定義\\10000_mbd.csv");
    EXPECT_EQ(
        Utf8(MrxLinkKindTablePath(u"N", 0)), "N\\10000\\管理ファイル\\リンク種別定義\\10000_fcd_mrx.csv");
    EXPECT_EQ(
        Utf8(MrxLinkKindTablePath(u"N", 1)), "N\\25000\\管理ファイル\\リンク種別定義\\25000_fcd_mrx.csv");
    EXPECT_EQ(
        Utf8(MrxLinkKindTablePath(u"N", 2)), "N\\歩行者NW\\管理ファイル\\リンク種別定義\\10000_fcd_mrxw.csv");
    EXPECT_EQ(Utf8(MrxAttrClassTablePath(u"N", 1)), "N\\25000\\管理ファイル\\属性分類定義\\mrx_acd.csv");
    EXPECT_EQ(Utf8(MrxAttrClassTablePath(u"N", 2)), "N\\歩行者NW\\管理ファイル\\属性分類定義\\mrxw_acd.csv");
    // Types outside 0 to 2 have no folder and give an empty path.
    EXPECT_TRUE(MrxMeshFrameTablePath(u"N", 3).empty());
    EXPECT_TRUE(MrxLinkKindTablePath(u"N", -1).empty());

    const auto one = MrxMeshFileVariants(u"N", 1, "533945");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(Utf8(one[0].mesh), "N\\25000\\MRX\\533945.mrx");
    EXPECT_EQ(Utf8(one[0].names), "N\\25000\\MDB\\533945.csv");
    EXPECT_EQ(Utf8(one[0].fallbackNames), "N\\25000\\CSV\\533945_csv\\路線.csv");
    const auto walk = MrxMeshFileVariants(u"N", 2, "533945");
    // The pedestrian network can lie in three places. The position in this list counts: the
    // round-trip test takes the first variant that loads. The file names carry a w after the code.
    ASSERT_EQ(walk.size(), 3u);
    EXPECT_EQ(Utf8(walk[0].mesh), "N\\歩行者NW\\MRX\\533945w.mrx");
    EXPECT_EQ(Utf8(walk[1].names), "N\\歩行者NW\\MDB\\二条化\\533945w.csv");
    EXPECT_EQ(Utf8(walk[2].mesh), "N\\歩行者NW\\MRX\\非二条化\\533945w.mrx");
    EXPECT_EQ(Utf8(walk[2].fallbackNames), "N\\歩行者NW\\CSV\\非二条化\\533945w_csv\\路線.csv");
    // Only 1 to 15 decimal digits reach a path.
    for (const char* bad : { "", "53394a", "..\\x", "1234567890123456", "-1", "5339 45" })
        EXPECT_TRUE(MrxMeshFileVariants(u"N", 0, bad).empty()) << bad;
    // Fifteen digits is the longest code accepted; the list above holds one of sixteen.
    EXPECT_EQ(MrxMeshFileVariants(u"N", 0, "123456789012345").size(), 1u);
    EXPECT_TRUE(MrxMeshFileVariants(u"N", 3, "533945").empty());
}

std::vector<int> Codes(const std::vector<MeshFrame>& index)
{
    // Keeps the order of the index, so the comparisons below check the order as well as the codes.
    std::vector<int> codes;
    for (const MeshFrame& f : index)
        codes.push_back(f.code);
    return codes;
}

TEST(MapFoldersTest, LayoutRecognitionAndMeshIndex)
{
    using V = std::vector<int>;
    // Both layouts are present and the numbered one wins, so 533955 in the Japanese folder must
    // not appear. The extension in capitals still counts as a mesh file.
    maptest::WriteDeviceFile(u"\\flashdisk\\both\\00Base_DB\\533945.MRD", "");
    maptest::WriteDeviceFile(u"\\flashdisk\\both\\00Base_DB\\abc.mrd", "");
    maptest::WriteDeviceFile(u"\\flashdisk\\both\\00Base_DB\\100000.mrd", "");
    maptest::WriteDeviceFile(u"\\flashdisk\\both\\00Base_DB\\533935.mrd", "");
    maptest::WriteDeviceFile(u"\\flashdisk\\both\\00Base_DB\\533946.csv", "");
    maptest::WriteDeviceFile(u"\\flashdisk\\both\\基本DB\\533955.mrd", "");
    std::vector<MeshFrame> index;
    EXPECT_EQ(ListMrdMeshes(u"\\flashdisk\\both", index), kMrdLayoutNumbered);
    EXPECT_EQ(Codes(index), (V { 533935, 533945 })) << "listing order; abc and 100000 are no meshes";
    // The corner follows from the code, in thousandths of an arc second. For 533945 the south edge
    // is 53 / 1.5 degrees plus 4 times 5 minutes, 35.6667 degrees; the west edge is 39 + 100
    // degrees plus 5 times 7.5 minutes, 139.625 degrees.
    EXPECT_EQ(index[1].south, 128400000);
    EXPECT_EQ(index[1].west, 502650000);

    maptest::WriteDeviceFile(u"\\flashdisk\\jp\\基本DB\\533955.mrd", "");
    // Cleared so that the codes compared next can come only from the following call.
    index.clear();
    EXPECT_EQ(ListMrdMeshes(u"\\flashdisk\\jp", index), kMrdLayoutJapanese);
    EXPECT_EQ(Codes(index), (V { 533955 }));

    maptest::WriteDeviceFile(u"\\flashdisk\\bad\\00Base_DB\\abc.mrd", "");
    index.clear();
    EXPECT_EQ(ListMrdMeshes(u"\\flashdisk\\bad", index), kMrdLayoutNumbered)
        << "a listed file fixes the layout";
    // A layout other than 0 therefore does not promise any meshes; callers have to look at the
    // index too.
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(ListMrdMeshes(u"\\flashdisk\\none", index), 0);
    // Writing a file x below it makes 533945.mrd a folder.
    maptest::WriteDeviceFile(u"\\flashdisk\\dir\\00Base_DB\\533945.mrd\\x", "");
    EXPECT_EQ(ListMrdMeshes(u"\\flashdisk\\dir", index), 0) << "a folder named like a mesh is no mesh file";
}

TEST(MapFoldersTest, ManagementRows)
{
    MrxMeshFrameRow row;
    // The fields are code, west, east, south and north. A blank edge is taken from the field four
    // places further on, so the next row gets 5, 6, 7 and 8.
    ASSERT_TRUE(ReadMeshFrameRow({ u"533945", u"1", u"2", u"3", u"4" }, row));
    EXPECT_EQ(row.codeText, u"533945");
    EXPECT_EQ(row.frame.code, 533945);
    EXPECT_EQ(row.frame.west, 1);
    EXPECT_EQ(row.frame.north, 4);
    ASSERT_TRUE(ReadMeshFrameRow({ u"533945", u"", u"", u"", u"", u"5", u"6", u"7", u"8" }, row));
    EXPECT_EQ(row.frame.west, 5);
    EXPECT_EQ(row.frame.east, 6);
    EXPECT_EQ(row.frame.south, 7);
    EXPECT_EQ(row.frame.north, 8);
    // A code that is no number does not reject the row. The 9 goes unused because west is already
    // given.
    ASSERT_TRUE(ReadMeshFrameRow({ u"x", u"1", u"", u"3", u"4", u"9", u"6" }, row));
    EXPECT_EQ(row.frame.east, 6) << "only the empty field is replaced";
    EXPECT_EQ(row.frame.west, 1);
    EXPECT_FALSE(ReadMeshFrameRow({ u"533945", u"1", u"2", u"3" }, row));
    // East is blank and the row is too short to hold a replacement, so it is refused.
    EXPECT_FALSE(ReadMeshFrameRow({ u"533945", u"1", u"", u"3", u"4" }, row));
    EXPECT_FALSE(ReadMeshFrameRow({}, row));

    // Views own no text, so the row they are checked against is a named variable that outlives the
    // checks.
    std::u16string_view code, path;
    const CCsvTable::Row kind { u"21", u"bfwea@@", u"道路/歩行者ネットワーク/横断歩道" };
    EXPECT_TRUE(ReadLinkKindRow(kind, code, path));
    EXPECT_EQ(code, u"bfwea@@");
    EXPECT_EQ(path, u"道路/歩行者ネットワーク/横断歩道");
    // Only rows that start with 21 and have all three fields describe a link kind.
    EXPECT_FALSE(ReadLinkKindRow({ u"10", u"bfwea@@", u"x" }, code, path));
    EXPECT_FALSE(ReadLinkKindRow({ u"21", u"bfwea@@" }, code, path));
}

} // namespace
