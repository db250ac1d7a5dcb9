// The areas that Skytuner offers and the two programme-guide address templates: from the
// built-in table, the service's configuration XML, or the saved copy of it. The main window
// owns one.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "AreaStreams.h"
#include "ServiceSettings.h"

namespace skytuner {

inline constexpr const char16_t* kSavedConfigName = u"skytuner_config.xml";

// ParseConfigXml's results.
inline constexpr int kConfigParsed = 0;
inline constexpr int kConfigEmpty = -3; // an empty text: nothing changes
inline constexpr int kConfigNoArea = -4; // no area in it: the areas and templates in use stay

// DecodeSavedConfig's results besides ParseConfigXml's.
inline constexpr int kSavedConfigNoBytes = -1;
inline constexpr int kSavedConfigEmptyText = -2;

class CChannelConfig {
public:
    std::vector<AreaStreams> m_areas;
    CString m_strNowUrlTemplate; // programme now on air: "{area}", "{service}"
    CString m_strListUrlTemplate; // programme lists of a day: also "[YYYY-MM-DD]"

    // The eight built-in areas, in table order, and the built-in templates.
    void UseBuiltIn(const ServiceSettings& service);

    // Reads the "data" elements (one area each) and the two templates. Only a text with at
    // least one complete area replaces the areas and both templates.
    int ParseConfigXml(const CString& text);

    // The saved copy's bytes (to the first zero byte) decoded by the encoding its XML
    // declaration names, then parsed.
    int DecodeSavedConfig(const char* bytes, std::size_t size);

    // A configuration reply: its bytes read as the saved copy of them will be at the next start
    // when its XML declaration names UTF-8, EUC-JP or ISO-2022-JP, else bodyText (the body
    // decoded by the reply's charset). Then parsed.
    int ParseConfigReply(std::string_view bytes, const CString& bodyText);

    // Reads the saved copy in the program folder whole and decodes it; true when it gave
    // areas. A missing or unreadable copy changes nothing.
    bool LoadSavedConfig();
};

} // namespace skytuner
