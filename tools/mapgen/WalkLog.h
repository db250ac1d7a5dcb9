// An NMEA log of someone walking through nodes of a map description, as a GPS receiver
// would send it: one fix a second (RMC, GGA, GSA), positions in WGS 84.
#pragma once

#include "Description.h"

#include <string>
#include <vector>

namespace mapgen {

// The log text of a walk along straight lines through the nodes named, at speed metres a
// second; false with a message when a node is unknown or fewer than two are named.
bool WalkLogText(const MapDescription& description, const std::vector<std::string>& nodes, double speed,
    std::string& text, std::string& error);

} // namespace mapgen
