/*
 * Builds the paths of the map data files and reads a few rows that describe meshes. Base-map paths
 * come in two folder layouts: ListMrdMeshes finds which one a folder uses, and the value it
 * returns is the layout that the Mrd path functions take. Network paths are chosen by a type from
 * 0 to 2 instead, which indexes one table of folder and file names. The path functions only
 * compose strings; the disk is touched by the mesh listing alone.
 */
#include "MapFolders.h"

#include "DecimalText.h"

#include "winfile.h"

#include <cstdio>
#include <cstring>

namespace {

// Sub-paths of a base-map folder in the two layouts.
struct MrdNames {
    std::u16string_view numbered;
    std::u16string_view japanese;
};

constexpr MrdNames kMeshFolder { u"\\00Base_DB\\", u"\\基本DB\\" };
constexpr MrdNames kRegulationFolder { u"\\06All_Node_Traffic_Control\\", u"\\全道路ノード規制情報\\" };
constexpr MrdNames kAttrNameMaster { u"\\13Link_Attrib_Name_Info\\Link_Attr.csv",
    u"\\リンク内属性名称マスタ\\Link_Attr.csv" };
constexpr MrdNames kBridgeTunnelMaster { u"\\19Bridge_Tunnel_Info\\Link_Attr_All.csv",
    u"\\橋トンネルマスタ\\Link_Attr_All.csv" };
constexpr MrdNames kCrossingMaster { u"\\12Intersection_Info\\Kousaten.csv",
    u"\\交差点マスタ\\Kousaten.csv" };

// Every layout other than the numbered one takes the Japanese names, so a 0 from ListMrdMeshes is
// not rejected here.
std::u16string Join(
    std::u16string_view folder, const MrdNames& names, int layout, std::u16string_view tail = {})
{
    std::u16string path(folder);
    path += layout == kMrdLayoutNumbered ? names.numbered : names.japanese;
    path += tail;
    return path;
}

// Pads with zeros on the left, so 1234 gives "001234"; a longer code keeps all its digits. The
// buffer holds any int, sign included.
std::u16string SixDigits(int meshCode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06d", meshCode);
    return std::u16string(text, text + std::strlen(text));
}

// Folders and file names of the three network types.
struct NetworkNames {
    std::u16string_view folder;
    std::u16string_view meshFrameTable;
    std::u16string_view linkKindTable;
    std::u16string_view attrClassTable;
    std::u16string_view stemSuffix;
};

// The position in this table is the network type, so the order of the entries must not change.
constexpr NetworkNames kNetworks[] = {
    { u"\\10000", u"\\管理ファイル\\図郭定義\\10000_mbd.csv",
        u"\\管理ファイル\\リンク種別定義\\10000_fcd_mrx.csv", u"\\管理ファイル\\属性分類定義\\mrx_acd.csv",
        u"" },
    { u"\\25000", u"\\管理ファイル\\図郭定義\\25000_mbd.csv",
        u"\\管理ファイル\\リンク種別定義\\25000_fcd_mrx.csv", u"\\管理ファイル\\属性分類定義\\mrx_acd.csv",
        u"" },
    { u"\\歩行者NW", u"\\管理ファイル\\図郭定義\\10000_mbd.csv",
        u"\\管理ファイル\\リンク種別定義\\10000_fcd_mrxw.csv", u"\\管理ファイル\\属性分類定義\\mrxw_acd.csv",
        u"w" },
};

// Sub-folders of the pedestrian network's per-mesh files, in the order they are tried.
constexpr std::u16string_view kPedestrianVariants[] = { u"", u"\\二条化", u"\\非二条化" };

const NetworkNames* Network(int type)
{
    return type >= 0 && type <= 2 ? &kNetworks[type] : nullptr;
}

// The member pointer selects which file name of the entry is appended, so the three public table
// functions share this body. An unknown type gives an empty path.
std::u16string NetworkPath(std::u16string_view folder, int type, std::u16string_view NetworkNames::*table)
{
    const NetworkNames* names = Network(type);
    if (!names) return {};
    std::u16string path(folder);
    path += names->folder;
    path += names->*table;
    return path;
}

// Accepts 1 to 15 ASCII digits. MrxMeshFileVariants relies on this when it widens the code byte by
// byte and puts it into file names.
bool IsMeshCodeText(std::string_view text)
{
    if (text.empty() || text.size() > 15) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The variant, when not empty, brings its own leading backslash. For example, the stem 533946w
// with the variant \二条化 gives a mesh path ending in \MRX\二条化\533946w.mrx.
MrxMeshFiles VariantFiles(std::u16string_view folder, const NetworkNames& names, std::u16string_view variant,
    std::u16string_view stem)
{
    const std::u16string base = std::u16string(folder) + std::u16string(names.folder);
    MrxMeshFiles files;
    files.mesh = base + u"\\MRX" + std::u16string(variant) + u"\\" + std::u16string(stem) + u".mrx";
    files.names = base + u"\\MDB" + std::u16string(variant) + u"\\" + std::u16string(stem) + u".csv";
    // Here the stem names a folder, and the file inside it has the same name for every mesh.
    files.fallbackNames
        = base + u"\\CSV" + std::u16string(variant) + u"\\" + std::u16string(stem) + u"_csv\\路線.csv";
    return files;
}

// The mesh code of a listed file name: the text before its first ".mrd", any case.
int ListedMeshCode(const char16_t* fileName)
{
    // Lower-cases a copy, ASCII letters only, because the search for the extension is
    // case-sensitive: "533946.MRD" gives 533946.
    std::u16string name(fileName);
    for (char16_t& c : name)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    const std::size_t dot = name.find(u".mrd");
    if (dot == std::u16string::npos) return 0;
    return ParseDecimal(std::u16string_view(name).substr(0, dot));
}

// Adds the frames of the listed mesh files; false when the pattern lists no file.
bool ListMeshFiles(const std::u16string& pattern, std::vector<MeshFrame>& index)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        // In a do-while loop, continue still evaluates the condition, so the search moves on to
        // the next entry.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // Set before the code is checked: a file whose code has no frame is left out of the index
        // but still shows that this layout is in use.
        found = true;
        MeshFrame frame {};
        frame.code = ListedMeshCode(data.cFileName);
        if (MeshCodeToRect(frame.code, &frame.west, &frame.east, &frame.south, &frame.north))
            index.push_back(frame);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

} // namespace

std::u16string MrdMeshListPattern(std::u16string_view folder, int layout)
{
    return Join(folder, kMeshFolder, layout, u"*.mrd");
}

std::u16string MrdMeshPath(std::u16string_view folder, int layout, int meshCode)
{
    return Join(folder, kMeshFolder, layout, SixDigits(meshCode) + u".mrd");
}

std::u16string MrdRegulationPath(std::u16string_view folder, int layout, int meshCode)
{
    return Join(folder, kRegulationFolder, layout, SixDigits(meshCode) + u"_kisei_n.csv");
}

std::u16string MrdAttrNameMasterPath(std::u16string_view folder, int layout)
{
    return Join(folder, kAttrNameMaster, layout);
}

std::u16string MrdBridgeTunnelMasterPath(std::u16string_view folder, int layout)
{
    return Join(folder, kBridgeTunnelMaster, layout);
}

std::u16string MrdCrossingMasterPath(std::u16string_view folder, int layout)
{
    return Join(folder, kCrossingMaster, layout);
}

// Tries the numbered layout first and stops at the first one that lists a file, so meshes of the
// two are never mixed. Frames are appended to whatever index already holds; 0 means that neither
// layout has a mesh file.
int ListMrdMeshes(std::u16string_view folder, std::vector<MeshFrame>& index)
{
    for (int layout : { kMrdLayoutNumbered, kMrdLayoutJapanese })
        if (ListMeshFiles(MrdMeshListPattern(folder, layout), index)) return layout;
    return 0;
}

std::u16string MrxMeshFrameTablePath(std::u16string_view folder, int type)
{
    return NetworkPath(folder, type, &NetworkNames::meshFrameTable);
}

std::u16string MrxLinkKindTablePath(std::u16string_view folder, int type)
{
    return NetworkPath(folder, type, &NetworkNames::linkKindTable);
}

std::u16string MrxAttrClassTablePath(std::u16string_view folder, int type)
{
    return NetworkPath(folder, type, &NetworkNames::attrClassTable);
}

std::vector<MrxMeshFiles> MrxMeshFileVariants(std::u16string_view folder, int type, std::string_view codeText)
{
    const NetworkNames* names = Network(type);
    if (!names || !IsMeshCodeText(codeText)) return {};
    // Built from the text and not from a number, so leading zeros of the code stay in the file
    // name.
    const std::u16string stem
        = std::u16string(codeText.begin(), codeText.end()) + std::u16string(names->stemSuffix);
    // Only the pedestrian network has variants; the other types give exactly one set of files.
    if (type != 2) return { VariantFiles(folder, *names, u"", stem) };
    std::vector<MrxMeshFiles> variants;
    for (std::u16string_view variant : kPedestrianVariants)
        variants.push_back(VariantFiles(folder, *names, variant, stem));
    return variants;
}

bool ReadMeshFrameRow(const CCsvTable::Row& row, MrxMeshFrameRow& out)
{
    if (row.empty()) return false;
    int edges[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = i + 1;
        const std::u16string* field = at < row.size() ? &row[at] : nullptr;
        if (!field || field->empty()) field = at + 4 < row.size() ? &row[at + 4] : nullptr;
        // Returns before out is written, so a row that is too short leaves the caller's value as
        // it was.
        if (!field) return false;
        edges[i] = ParseDecimal(*field);
    }
    out.codeText = row[0];
    out.frame = { ParseDecimal(row[0]), edges[0], edges[1], edges[2], edges[3] };
    return true;
}

// Takes only rows whose first field is exactly "21". Both results are views into the row's own
// strings and must not be used after the row is gone or changed.
bool ReadLinkKindRow(const CCsvTable::Row& row, std::u16string_view& code, std::u16string_view& classPath)
{
    if (row.size() < 3 || row[0] != u"21") return false;
    code = row[1];
    classPath = row[2];
    return true;
}
