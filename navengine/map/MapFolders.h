// File names of the map folders: the base road map (".mrd" meshes with their master and
// regulation tables, in a numbered or a Japanese folder layout) and the road networks
// (".mrx" meshes of types 0, 1 and 2 with their management and name tables). Folders are
// device paths without a trailing backslash.
#pragma once

#include "CsvTable.h"
#include "MeshCode.h"

#include <string>
#include <string_view>
#include <vector>

// Layouts of a base-map folder: "00Base_DB" and its kin, or "基本DB" and its kin.
constexpr int kMrdLayoutNumbered = 8100;
constexpr int kMrdLayoutJapanese = 8000;

// Any layout but the numbered one names its files in the Japanese layout.
std::u16string MrdMeshListPattern(std::u16string_view folder, int layout);
std::u16string MrdMeshPath(std::u16string_view folder, int layout, int meshCode);
std::u16string MrdRegulationPath(std::u16string_view folder, int layout, int meshCode);
std::u16string MrdAttrNameMasterPath(std::u16string_view folder, int layout);
std::u16string MrdBridgeTunnelMasterPath(std::u16string_view folder, int layout);
std::u16string MrdCrossingMasterPath(std::u16string_view folder, int layout);

// Lists the mesh files of a base-map folder: the numbered layout when it has one, else the
// Japanese layout. Each file name whose text before ".mrd" (any case) reads as a mesh code
// that MeshCodeToRect accepts adds its frame to the index, in listing order. Returns the
// layout, or 0 when neither layout has a mesh file (the index is then untouched).
int ListMrdMeshes(std::u16string_view folder, std::vector<MeshFrame>& index);

// Management tables of a network folder of type 0, 1 or 2; empty for any other type.
std::u16string MrxMeshFrameTablePath(std::u16string_view folder, int type);
std::u16string MrxLinkKindTablePath(std::u16string_view folder, int type);
std::u16string MrxAttrClassTablePath(std::u16string_view folder, int type);

// The files of one network mesh: its ".mrx" file, its name table and the fallback name table.
struct MrxMeshFiles {
    std::u16string mesh;
    std::u16string names;
    std::u16string fallbackNames;
};

// The variants to try in order: one for types 0 and 1; the plain, "二条化" and "非二条化"
// folders for type 2. None for another type, or for a code text that is not 1 to 15
// decimal digits.
std::vector<MrxMeshFiles> MrxMeshFileVariants(
    std::u16string_view folder, int type, std::string_view codeText);

// A row of the mesh-frame table: the code text (field 0) and the frame (fields 1 to 4, each
// taken from the field four places on when empty). False for a row lacking a needed field.
struct MrxMeshFrameRow {
    std::u16string codeText;
    MeshFrame frame; // code read from the code text
};
bool ReadMeshFrameRow(const CCsvTable::Row& row, MrxMeshFrameRow& out);

// A row of the link-kind definition table: rows whose field 0 is "21" give the kind code
// (field 1) and its class path (field 2). False for other rows and rows of fewer fields.
bool ReadLinkKindRow(const CCsvTable::Row& row, std::u16string_view& code, std::u16string_view& classPath);
