#include "LocationSource.h"

namespace {
constexpr int kLastGpsType = 2;
constexpr int kNoSource = 1;
} // namespace

int CLocationSource::IsSourceAvailable(int) const
{
    return 0;
}

int CLocationSource::GetGpsType(int* type) const
{
    if (!type) return 1;
    *type = m_gpsType;
    return 0;
}

int CLocationSource::SetGpsType(int type)
{
    if (type > kLastGpsType) return 1;
    m_gpsType = type;
    return 0;
}

CString CLocationSource::PairedDeviceName(int) const
{
    return CString();
}

int CLocationSource::SetPosition(double latitude, double longitude, double)
{
    m_latitude = latitude;
    m_longitude = longitude;
    return 0;
}

int CLocationSource::Start(Callback)
{
    return kNoSource;
}

int CLocationSource::Stop()
{
    return 0;
}
