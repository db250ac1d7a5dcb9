// The sample second radio service of the site "skytuner": its configuration XML, live HLS
// stations and programme guide. Nothing reaches the internet.
//
// - "/skytuner/web/radio/config/<name>.xml": the configuration file of that name in the site
//   folder, "@ORIGIN@" replaced by the scheme and host that were asked ("http://127.0.0.1:N")
//   and "@HOST@" by the host alone, sent in the route's encoding.
// - "/skytuner/live/<station>.m3u8": a live playlist, a window of kLiveWindow segments that
//   slides on with the platform clock (a test's virtual clock moves it). Stations "r1-…" list
//   their segments relative to the playlist, "r2…" with absolute addresses, "fm-…" relative
//   with CR LF line ends.
// - "/skytuner/live/<station>/<sequence>.ts": the transport stream of that segment, silent AAC
//   frames that radiogen numbers on from sequence x frames per segment, so that a test can tell
//   which frames reached a player, in order.
// - "/skytuner/guide/r2/pg/now/4/<area>/netradio.json" and
//   "/skytuner/guide/r2/pg/list/4/<area>/netradio/<YYYY-MM-DD>.json": the programme on air (by
//   the platform clock's local time) and the programme lists of that day, from programs.tsv of
//   the site, gzip-encoded JSON.
#pragma once

#include <cstdint>

#include "SampleSites.h"

namespace samplesites {

inline constexpr int kLiveWindow = 6;
inline constexpr int kLiveSampleRate = 48000;
inline constexpr int kLiveChannels = 2;
inline constexpr int kDefaultSegmentMs = 5000;

// The length of every segment from now on (at least one frame); tests shorten it.
void SetSkytunerSegmentMs(int ms);
int SkytunerSegmentMs();
// Frames in one segment at the present length, and the number of a segment's first frame.
int SkytunerFramesPerSegment();
std::uint32_t SkytunerFirstFrame(std::int64_t sequence);

HandlerAnswer SkytunerConfig(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer SkytunerLive(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer SkytunerNowOnAir(const Route& route, const tiv::test::LoopbackRequest& request);
HandlerAnswer SkytunerProgramLists(const Route& route, const tiv::test::LoopbackRequest& request);

} // namespace samplesites
