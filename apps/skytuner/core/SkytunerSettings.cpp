/*
 * Loads and saves the [SETTING] values in the same ini file that holds [SERVICE]. A load gives
 * missing keys their defaults, and a save passes all values through one CIniFile.
 */
#include "SkytunerSettings.h"

#include "EscapingIniFile.h"
#include "ProgramFilePath.h"
#include "ServiceSettings.h"

namespace skytuner {

namespace {

constexpr const char16_t* kSection = u"SETTING";
constexpr const char16_t* kDefaultSaveDir = u"\\flashdisk\\download";

CString Number(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

} // namespace

SkytunerSettings LoadSettings()
{
    radio::CIniFile ini(GetProgramFilePath(kSettingsName));
    SkytunerSettings settings;
    // The default is an argument, so it is worked out, and [SERVICE] read, even when CONFIG_XML is
    // present.
    settings.configUrl = ini.GetString(kSection, u"CONFIG_XML", DefaultConfigUrl(LoadServiceSettings()));
    settings.useDefaultParam = ini.GetInt(kSection, u"USE_DEFAULT_PARAM", 1);
    settings.saveDir = ini.GetString(kSection, u"SAVE_DIR", kDefaultSaveDir);
    settings.area = ini.GetInt(kSection, u"AREA", 2);
    settings.volume = ini.GetInt(kSection, u"VOLUME", 8);
    return settings;
}

int SaveSettings(const SkytunerSettings& settings)
{
    radio::CIniFile ini(GetProgramFilePath(kSettingsName));
    // The last argument is 0 until the final write, whose 1 saves the file; a key added after
    // VOLUME has to take over that 1.
    ini.WriteString(kSection, u"CONFIG_XML", settings.configUrl, 0);
    ini.WriteString(kSection, u"USE_DEFAULT_PARAM", Number(settings.useDefaultParam), 0);
    ini.WriteString(kSection, u"SAVE_DIR", settings.saveDir, 0);
    ini.WriteString(kSection, u"AREA", Number(settings.area), 0);
    return ini.WriteString(kSection, u"VOLUME", Number(settings.volume), 1);
}

} // namespace skytuner
