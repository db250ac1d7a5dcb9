// The kinds of link the generator knows: a name used in descriptions, the base map's road
// kind character, the road networks' link kind code with its class path, and the road class
// the path stands for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mapgen {

struct LinkKind {
    std::string_view name;
    char roadKind; // base-map road kind character
    std::string_view netKind; // seven characters
    std::u16string_view classPath; // written to the link-kind definition table
    int roadClass;
};

const std::vector<LinkKind>& LinkKinds();
// Index in LinkKinds(), or -1.
int FindLinkKind(std::string_view name);

} // namespace mapgen
