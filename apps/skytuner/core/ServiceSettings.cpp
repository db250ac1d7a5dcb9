/*
 * Reads the deployment's addresses from [SERVICE] and joins them to a fixed table of areas and to
 * fixed guide and configuration paths. LoadServiceSettings comes first; the other functions work
 * on its result and read no file themselves. One index ties a table row to its numbered keys.
 */
#include "ServiceSettings.h"

#include "EscapingIniFile.h"
#include "ProgramFilePath.h"
#include "SkytunerSettings.h"

namespace skytuner {

namespace {

constexpr const char16_t* kServiceSection = u"SERVICE";

struct BuiltInArea {
    const char16_t* areajp;
    const char16_t* areakey;
};

// Row i takes the streams of R1HLS_i and FMHLS_i: 東京 is row 2 and plays R1HLS_2. Moving a row
// without renumbering the keys would give an area the streams of another.
constexpr BuiltInArea kBuiltInAreas[kBuiltInAreaCount] = {
    { u"札幌", u"010" },
    { u"仙台", u"040" },
    { u"東京", u"130" },
    { u"名古屋", u"230" },
    { u"大阪", u"270" },
    { u"広島", u"340" },
    { u"松山", u"380" },
    { u"福岡", u"400" },
};

// A base and a path, with one slash between them.
CString Join(CString base, const char16_t* path)
{
    // A base with or without a slash at its end gives the same address; an empty base leaves just
    // the path.
    base.TrimRight(u'/');
    return base + path;
}

} // namespace

ServiceSettings LoadServiceSettings()
{
    radio::CIniFile ini(GetProgramFilePath(kSettingsName));
    ServiceSettings service;
    for (int i = 0; i < kBuiltInAreaCount; ++i) {
        CString key;
        key.Format(u"R1HLS_%d", i);
        service.r1hls[i] = ini.GetString(kServiceSection, key, CString());
        key.Format(u"FMHLS_%d", i);
        service.fmhls[i] = ini.GetString(kServiceSection, key, CString());
    }
    service.r2hls = ini.GetString(kServiceSection, u"R2HLS", CString());
    service.guideBase = ini.GetString(kServiceSection, u"GUIDE_BASE", CString());
    service.webBase = ini.GetString(kServiceSection, u"WEB_BASE", CString());
    return service;
}

std::vector<AreaStreams> BuiltInAreas(const ServiceSettings& service)
{
    std::vector<AreaStreams> areas;
    areas.reserve(kBuiltInAreaCount);
    for (int i = 0; i < kBuiltInAreaCount; ++i)
        areas.push_back({ kBuiltInAreas[i].areajp, CString(), CString(), kBuiltInAreas[i].areakey,
            service.r1hls[i], service.r2hls, service.fmhls[i] });
    return areas;
}

CString BuiltInNowTemplate(const ServiceSettings& service)
{
    return Join(service.guideBase, u"/r2/pg/now/4/{area}/netradio.json");
}

CString BuiltInListTemplate(const ServiceSettings& service)
{
    return Join(service.guideBase, u"/r2/pg/list/4/{area}/{service}/[YYYY-MM-DD].json");
}

CString DefaultConfigUrl(const ServiceSettings& service)
{
    return Join(service.webBase, u"/radio/config/config_web.xml");
}

} // namespace skytuner
