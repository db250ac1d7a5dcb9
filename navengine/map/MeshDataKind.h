// The kinds of map data the mesh database answers with, and the road network types of the
// ".mrx" store. They are distinct types: data kind 18 is the 1:25,000 network, while the
// road network's own kind number 18 stands for the pedestrian network (data kind 20).
#pragma once

enum class MeshDataKind : int {
    Network10000 = 17, // ".mrx" meshes of "10000"
    Network25000 = 18, // ".mrx" meshes of "25000"
    Pedestrian = 20, // ".mrx" meshes of "歩行者NW"
    BaseMap = 33, // ".mrd" meshes of "00Base_DB" or "基本DB"
};

enum class NetworkType : int {
    Map10000 = 0,
    Map25000 = 1,
    Pedestrian = 2,
};

// The network type of a network data kind; false for the base map and unknown kinds.
bool NetworkTypeOf(MeshDataKind kind, NetworkType& type);

inline bool IsValidNetworkType(NetworkType type)
{
    return type == NetworkType::Map10000 || type == NetworkType::Map25000 || type == NetworkType::Pedestrian;
}
