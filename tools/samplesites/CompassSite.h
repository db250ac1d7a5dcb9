// The navigator's sample web services: the genre codes, the local search, the places search
// and the map-feature query, answering with places of the sample town みどり野.
#pragma once

#include "SampleSites.h"

namespace samplesites {

// "@compass-genres": the level-1 genres without "gc", the genres below "gc=01", none below any
// other code.
HandlerAnswer CompassGenres(const Route& route, const tiv::test::LoopbackRequest& request);
// "@compass-local": the places whose name holds "query" (all for an empty one).
HandlerAnswer CompassLocalSearch(const Route& route, const tiv::test::LoopbackRequest& request);
// "@compass-places": the places whose name holds "query" or "keyword".
HandlerAnswer CompassPlaces(const Route& route, const tiv::test::LoopbackRequest& request);
// "@compass-map": a POST "data=" query; the places whose name matches its name clause's text,
// as nodes, the park as a closed way.
HandlerAnswer CompassMapFeatures(const Route& route, const tiv::test::LoopbackRequest& request);

} // namespace samplesites
