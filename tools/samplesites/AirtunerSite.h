// The sample first radio service of the site "airtuner": the exclusion list and application
// information as files, and handlers for the two authentication steps, the station lists, the
// programme requests and the member login, refresh and logout. Beacons are plain files; the
// servers' request records show them.
//
// Authentication: "@airtuner-auth1" checks the application headers and issues a token with a
// stretch (offset, length) of the key image that the build makes beside the sites;
// "@airtuner-auth2" wants that token, the stretch's Base64 as the partial key on the token's
// first use (later ones need none, and a wrong one is refused), and a location "LAT,LON,gps" with six
// decimals each. It answers the prefecture of the nearest reference point (areas.tsv), both when two are
// about equally near, and "OUT" far from all.
#pragma once

#include "SampleSites.h"

namespace samplesites {

HandlerAnswer AirtunerAuth1(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer AirtunerAuth2(const Route& route, const tiv::test::LoopbackRequest& request);
// "v2/station/list/<area id>.xml": the area's stations (stations.tsv), or an empty list.
HandlerAnswer AirtunerStations(const Route& route, const tiv::test::LoopbackRequest& request);
// The programme requests: a token issued by auth1 gets an empty programme list, else 401.
HandlerAnswer AirtunerPrograms(const Route& route, const tiv::test::LoopbackRequest& request);
// Members (members.tsv: mail, password, area-free right): login by "mail" and "pass",
// refresh and logout by "airtuner_session"; a refusal carries "error_message".
HandlerAnswer AirtunerLogin(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer AirtunerRefresh(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer AirtunerLogout(const Route& route, const tiv::test::LoopbackRequest& request);

// Forgets the tokens and sessions issued (a test's fresh start).
void ResetAirtunerSite();

} // namespace samplesites
