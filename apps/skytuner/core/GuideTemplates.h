// The addresses of the programme guide, made from the templates of the built-in table or the
// configuration: "{area}" becomes the area code, "{service}" the service name "netradio" and
// "[YYYY-MM-DD]" the day of the programme lists. Everything else stays as it is.
#pragma once

#include "RadioRecords.h"
#include "afx.h"

namespace skytuner {

// The programme now on air: "{area}", then "{service}".
CString NowOnAirUrl(const CString& pattern, const CString& areakey);

// The programme lists of the local day of `day`: "{area}", "{service}", then "[YYYY-MM-DD]"
// (each part 0 when the local time cannot be formed).
CString ProgramListUrl(const CString& pattern, const CString& areakey, RadioTime day);

} // namespace skytuner
