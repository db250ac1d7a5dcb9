// The sample route site's search handler ("@transit"): answers a search by the station
// names it receives.
#pragma once

#include "SampleSites.h"

namespace samplesites {

// Form data of a request as UTF-8 pairs, decoded in the route's charset (ISO-2022-JP values
// are JIS X 0208 pairs without escapes).
std::vector<std::pair<std::string, std::string>> RouteFormData(
    const Route& route, const tiv::test::LoopbackRequest& request);

// "東" as a departure or arrival gives the station check page with candidates, "不明" the
// check page without them, "空白" an empty answer, an arrival "離島" a page without routes;
// any other pair of stations gives three routes between them.
HandlerAnswer RouteSiteAnswer(const Route& route, const tiv::test::LoopbackRequest& request);

} // namespace samplesites
