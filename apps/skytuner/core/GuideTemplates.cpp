/*
 * Fills the placeholders of a guide address template in a copy of the pattern; the list address is
 * the now-on-air one with the day put in afterwards.
 */
#include "GuideTemplates.h"

#include <ctime>

namespace skytuner {

namespace {

constexpr const char16_t* kServiceName = u"netradio";

CString LocalDate(RadioTime day)
{
    const std::time_t value = static_cast<std::time_t>(day);
    std::tm local {};
    CString date;
    // tm counts years from 1900 and months from 0: 5 March 2024 arrives as 124, 2 and 5.
    if (localtime_r(&value, &local))
        date.Format(u"%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    else
        date.Format(u"%04d-%02d-%02d", 0, 0, 0);
    return date;
}

} // namespace

CString NowOnAirUrl(const CString& pattern, const CString& areakey)
{
    CString url = pattern;
    url.Replace(u"{area}", areakey);
    url.Replace(u"{service}", kServiceName);
    return url;
}

CString ProgramListUrl(const CString& pattern, const CString& areakey, RadioTime day)
{
    CString url = NowOnAirUrl(pattern, areakey);
    url.Replace(u"[YYYY-MM-DD]", LocalDate(day));
    return url;
}

} // namespace skytuner
