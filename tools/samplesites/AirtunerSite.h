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
// The programme requests, for a token issued by auth1 (else 401): the programmes of the
// area's stations (programs.tsv) on the clock's day ("program/now": the one on air for each)
// or on the query's "date".
HandlerAnswer AirtunerPrograms(const Route& route, const tiv::test::LoopbackRequest& request);
// Members (members.tsv: mail, password, area-free right): login by "mail" and "pass",
// refresh and logout by "airtuner_session"; a refusal carries "error_message".
HandlerAnswer AirtunerLogin(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer AirtunerRefresh(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer AirtunerLogout(const Route& route, const tiv::test::LoopbackRequest& request);

// Playback. "v2/station/stream_smh_multi/<station>.xml": two stream entries, marked 0 and 1,
// whose playlist-creation addresses (this server, "v2/playlist/create/<station>") want a token
// issued by auth1 and answer the chunk list's address. "v2/live/<station>/chunklist.m3u8" is a
// live window of the last kChunkWindow chunks, one more every kChunkPeriodMs of the platform
// clock's wall time (so it follows a test's virtual clock); each answer sets a cookie, and a request that
// carries one must carry the last one set. "v2/live/<station>/<station>_<n>.aac" is chunk n:
// numbered silent ADTS frames ("audio/aac"), n x frames to n x frames + frames - 1.
inline constexpr int kChunkPeriodMs = 2000;
inline constexpr int kChunkWindow = 6;
inline constexpr int kChunkSampleRate = 24000;
HandlerAnswer AirtunerStreams(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer AirtunerPlaylist(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer AirtunerLive(const Route& route, const tiv::test::LoopbackRequest& request);
// The frames of each chunk (47, about 2 s, unless a test makes them fewer).
void SetAirtunerChunkFrames(int frames);
int AirtunerChunkFrames();

// Forgets the tokens, sessions and cookies issued and the chunk length set (a test's fresh
// start).
void ResetAirtunerSite();

} // namespace samplesites
