// "skytuner.ini" in the program folder, section [SETTING]: read once at start, written once
// at close, values escaped.
#pragma once

#include "afx.h"

namespace skytuner {

inline constexpr const char16_t* kSettingsName = u"skytuner.ini";

struct SkytunerSettings {
    CString configUrl; // CONFIG_XML
    int useDefaultParam = 1; // USE_DEFAULT_PARAM
    CString saveDir; // SAVE_DIR
    int area = 2; // AREA: the row of the area list
    int volume = 8; // VOLUME: 0 to 10
};

// The five keys, each missing one at its default (CONFIG_XML's from [SERVICE] WEB_BASE).
SkytunerSettings LoadSettings();
// Writes the five keys; the file is saved once, with the last. -1 when it could not be.
int SaveSettings(const SkytunerSettings& settings);

} // namespace skytuner
