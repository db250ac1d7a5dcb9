// libFuzzer entry for the navigator's settings file: any text is read through the settings
// load's reads and rules (with the engine's speeds taken from the engine's keys of the same
// file). The rules must hold, and the set-ups that every start writes back must read back the
// same.
#include "NavigatorSettings.h"

#include "winfile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool SameSetup(const SearchCondition& a, const SearchCondition& b)
{
    bool same = a.range == b.range && a.categoryBits == b.categoryBits && a.keyword == b.keyword
        && a.genreCode == b.genreCode && a.osmCategory == b.osmCategory && a.placeGroup == b.placeGroup
        && a.placeType == b.placeType && a.searchType == b.searchType && a.sortType == b.sortType;
    for (int i = 0; i < 3; ++i)
        same = same && a.genreNames[i] == b.genreNames[i] && a.genreCodes[i] == b.genreCodes[i];
    return same;
}

NavigatorSettings Load()
{
    const CEscapedIniFile ini(NavigatorSettings::SettingsFilePath());
    NavigatorSettings settings;
    settings.WalkSpeed = ini.GetInt(u"COMPASS_SETTINGS", u"WALK_SPEED", 1000);
    settings.WalkStride = ini.GetInt(u"COMPASS_SETTINGS", u"WALK_STRIDE", 600);
    settings.VirtualWalkSpeed = ini.GetInt(u"COMPASS_SETTINGS", u"VW_WALK_SPEED", 1000);
    settings.StepSpeeds();
    settings.ReadSettingsFile(ini);
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!ReplaceDeviceFile(std::u16string_view(NavigatorSettings::SettingsFilePath().str()), bytes)) return 0;
    const NavigatorSettings first = Load();
    if (first.WalkSpeed < 600 || first.WalkSpeed > 1500 || first.WalkStride < 500 || first.WalkStride > 950
        || first.VirtualWalkSpeed < 1000 || first.VirtualWalkSpeed > 50000)
        std::abort();
    if (first.NearSearchSetup.searchType < 0 || first.NearSearchSetup.searchType > 2
        || (first.NearSearchSetup.range & kSearchCircle) == 0 || first.LastPosition.latitude == 0.0
        || first.LastPosition.longitude < -180.0 || first.LastPosition.longitude >= 180.0)
        std::abort();

    first.SaveNearSearchSettings();
    first.SaveKeywordSearchSettings();
    const NavigatorSettings again = Load();
    if (!SameSetup(first.NearSearchSetup, again.NearSearchSetup)
        || !SameSetup(first.KeywordSearchSetup, again.KeywordSearchSetup))
        std::abort();
    return 0;
}
