/*
 * Loads and cross-checks the column files of one category slot and gathers its hits. Load picks
 * the column by kind, reads it from the path that ColumnPath builds, derives the counts and keeps
 * it only if it agrees with the columns already there. The name view points into the name column's
 * data, so the two are dropped together.
 */
#include "PoiCategorySlot.h"

namespace poifinder {

std::u16string ColumnPath(const std::u16string& folder, PoiColumnKind kind, int number)
{
    // The order must match PoiColumnKind, whose value is the index.
    static const char16_t* const names[] = { u"lat", u"lon", u"name", u"latlon" };
    std::u16string path = folder;
    if (path.empty() || path.back() != u'\\') path += u'\\';
    path += names[static_cast<int>(kind)];
    if (number < kAllSpotsSlot) {
        path += static_cast<char16_t>(u'0' + number / 10);
        path += static_cast<char16_t>(u'0' + number % 10);
    }
    return path + u".dat";
}

CPoiColumn& CPoiCategorySlot::ColumnOf(PoiColumnKind kind)
{
    switch (kind) {
    case PoiColumnKind::Lat:
        return m_lat;
    case PoiColumnKind::Lon:
        return m_lon;
    case PoiColumnKind::Name:
        return m_name;
    default:
        return m_latlon;
    }
}

const CPoiColumn& CPoiCategorySlot::Column(PoiColumnKind kind) const
{
    return const_cast<CPoiCategorySlot*>(this)->ColumnOf(kind);
}

bool CPoiCategorySlot::Load(
    PoiColumnKind kind, const std::u16string& folder, int number, std::uint32_t bufferLimit)
{
    CPoiColumn& column = ColumnOf(kind);
    // A loaded column is kept whatever folder or number is passed, so Release must come before a
    // change of either.
    if (column.Loaded()) return true;
    if (folder.empty() || !column.Load(ColumnPath(folder, kind, number), bufferLimit)) return false;
    bool ok = true;
    // Counts are set before the fit test, which reads them. The division drops an incomplete last
    // entry, so a lon column of 20 bytes counts 2.
    if (kind == PoiColumnKind::Lat) m_latCount = static_cast<std::int32_t>(column.Size() / 4);
    if (kind == PoiColumnKind::Lon) m_lonCount = static_cast<std::int32_t>(column.Size() / 8);
    if (kind == PoiColumnKind::Name) ok = m_names.Open(column.Data(), column.Size());
    if (ok) ok = FitsLoadedColumns(kind);
    if (!ok) {
        column.Release();
        if (kind == PoiColumnKind::Lat) m_latCount = 0;
        if (kind == PoiColumnKind::Lon) m_lonCount = 0;
        if (kind == PoiColumnKind::Name) m_names.Close();
    }
    return ok;
}

// Each pair of loaded columns is checked once, when the second of them loads.
bool CPoiCategorySlot::FitsLoadedColumns(PoiColumnKind kind) const
{
    bool lat = m_lat.Loaded(), lon = m_lon.Loaded(), name = m_name.Loaded(), latlon = m_latlon.Loaded();
    switch (kind) {
    case PoiColumnKind::Lat:
        return (!lon || LonRowsFit()) && (!name || m_names.RowCount() == m_latCount);
    case PoiColumnKind::Lon:
        return (!lat || LonRowsFit()) && (!latlon || LatLonPositionsFit());
    case PoiColumnKind::Name:
        return (!lat || m_names.RowCount() == m_latCount) && (!latlon || m_names.RowCount() <= LatLonCount());
    default:
        return (!lon || LatLonPositionsFit()) && (!name || m_names.RowCount() <= LatLonCount());
    }
}

bool CPoiCategorySlot::LonRowsFit() const
{
    // The mask strips the category code: field 0x05000003 names row 3 and needs at least 4 lat
    // rows.
    for (std::int32_t pos = 0; pos < m_lonCount; ++pos)
        if (static_cast<std::int64_t>(LonField(pos) & kPositionMask) >= m_latCount) return false;
    return true;
}

bool CPoiCategorySlot::LatLonPositionsFit() const
{
    for (std::int32_t row = 0, count = LatLonCount(); row < count; ++row)
        if (static_cast<std::int64_t>(LatLon(row) & kPositionMask) >= m_lonCount) return false;
    return true;
}

void CPoiCategorySlot::Release()
{
    m_lat.Release();
    m_lon.Release();
    m_name.Release();
    m_latlon.Release();
    m_names.Close();
    m_latCount = 0;
    m_lonCount = 0;
    m_hits.clear();
}

void CPoiCategorySlot::AddHit(PoiHit hit)
{
    // Asking for room here replaces the vector's own growth rule, so a long list does not grow by
    // a multiple of its size.
    if (m_hits.size() == m_hits.capacity()) m_hits.reserve(m_hits.capacity() + 256);
    m_hits.push_back(hit);
}

} // namespace poifinder
