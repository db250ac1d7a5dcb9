// Sending a route form back to the site: the station checks before a search, and the
// query a browser would send, with values encoded in the page's character set.
#pragma once

#include "HtmlForm.h"

namespace transit {

// Outcomes of a search.
enum SearchOutcome {
    SearchStarted = 0,
    SearchSameStation = 0x40000,
    SearchNoDeparture = 0x80004,
    SearchNoArrival = 0x80002,
    SearchBusy = 0x4000000,
};

struct Stations {
    CString departure; // "eki1"
    CString arrival; // "eki2"
    CString via; // "eki3"
};
// The station fields' values; the last field of each name counts.
Stations ReadStations(const HtmlForm& form);
// Two equal stations that are not empty: SearchSameStation.
bool SameStationGiven(const Stations& stations);
// SearchNoDeparture, SearchNoArrival or SearchStarted (the via station may be empty).
int MissingStation(const Stations& stations);

// The query of every field a browser sends, in form order, the chosen button last
// (button: the index of the pressed one, or -1 for the form's first). Names go as written.
CString BuildFormQuery(const HtmlForm& form, int button, const CString& charset);
// The value percent-encoded in the charset ("utf-8", "euc-jp", "iso-2022-jp", or Shift-JIS
// for any other text); a blank becomes "+".
CString EncodeFormValue(const CString& value, const CString& charset);

} // namespace transit
