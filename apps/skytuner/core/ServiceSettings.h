// Where the second radio service is, as the deployment sets it in "skytuner.ini" [SERVICE]:
// the 24 HLS playlist addresses of the built-in areas (R1HLS_0 to R1HLS_7, R2HLS, FMHLS_0 to
// FMHLS_7), the programme-guide host (GUIDE_BASE) and the web host of the configuration XML
// (WEB_BASE). A base is a scheme, host, port and optional path prefix.
#pragma once

#include <vector>

#include "AreaStreams.h"

namespace skytuner {

inline constexpr int kBuiltInAreaCount = 8;

struct ServiceSettings {
    CString r1hls[kBuiltInAreaCount];
    CString r2hls; // the second station plays the same stream in every area
    CString fmhls[kBuiltInAreaCount];
    CString guideBase;
    CString webBase;
};

// [SERVICE] of the settings file in the program folder; missing keys are empty.
ServiceSettings LoadServiceSettings();

// The built-in area table: eight rows of display name and area code, with the addresses.
std::vector<AreaStreams> BuiltInAreas(const ServiceSettings& service);
CString BuiltInNowTemplate(const ServiceSettings& service);
CString BuiltInListTemplate(const ServiceSettings& service);
// The default address of the configuration XML.
CString DefaultConfigUrl(const ServiceSettings& service);

} // namespace skytuner
