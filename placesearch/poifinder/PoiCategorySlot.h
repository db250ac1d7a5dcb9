// One category slot of the spot database: its column files while loaded, the band hints
// of its last circle search and the hits of the search running in it.
//
// Slots 0 to 63 hold a category each (files lat07.dat, lon07.dat, name07.dat for slot 7);
// slot 64 holds every spot (lat.dat, lon.dat, name.dat and latlon.dat). Rows are numbered
// in the order of the lat column (descending latitude); lon entries, in descending order of
// longitude, carry the longitude and the row number (bits 0-23) with the category code
// (bits 24-31); latlon gives each row's lon entry position (bits 0-23) and code.
#pragma once

#include "PoiColumn.h"
#include "PoiNameFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace poifinder {

constexpr int kCategorySlots = 64;
constexpr int kAllSpotsSlot = 64;
constexpr std::uint32_t kPositionMask = 0x00FFFFFF;

enum class PoiColumnKind { Lat, Lon, Name, LatLon };

// A hit: the row, and the position of its lon entry (bits 0-23; slot 64 also carries the
// category code in bits 24-31).
struct PoiHit {
    std::int32_t row;
    std::uint32_t lonField;
};

class CPoiCategorySlot {
public:
    // Loads a column of slot number from the folder unless it is loaded, and checks it
    // against the columns already loaded (lon rows below the lat count, latlon positions
    // below the lon count, as many names as lat rows, a latlon entry for every name).
    // False when the file is missing, empty, broken or does not fit the others.
    bool Load(PoiColumnKind kind, const std::u16string& folder, int number, std::uint32_t bufferLimit);
    // Releases the four columns, sets both counts to 0 and empties the hit list; the hints stay.
    void Release();
    const CPoiColumn& Column(PoiColumnKind kind) const;

    std::int32_t LatCount() const { return m_latCount; }
    std::int32_t LonCount() const { return m_lonCount; }
    std::int32_t LatLonCount() const { return static_cast<std::int32_t>(m_latlon.Size() / 4); }
    std::int32_t Lat(std::int32_t row) const
    {
        return static_cast<std::int32_t>(m_lat.Word(4 * std::size_t(row)));
    }
    std::int32_t Lon(std::int32_t position) const
    {
        return static_cast<std::int32_t>(m_lon.Word(8 * std::size_t(position)));
    }
    std::uint32_t LonField(std::int32_t position) const { return m_lon.Word(8 * std::size_t(position) + 4); }
    std::uint32_t LatLon(std::int32_t row) const { return m_latlon.Word(4 * std::size_t(row)); }
    const CPoiNameFile& Names() const { return m_names; }

    // Appends a hit; the list grows 256 hits at a time.
    void AddHit(PoiHit hit);
    std::vector<PoiHit>& Hits() { return m_hits; }

    std::int32_t latHint = -1;
    std::int32_t lonHint = -1;

private:
    CPoiColumn& ColumnOf(PoiColumnKind kind);
    bool FitsLoadedColumns(PoiColumnKind kind) const;
    bool LonRowsFit() const;
    bool LatLonPositionsFit() const;

    CPoiColumn m_lat, m_lon, m_name, m_latlon;
    CPoiNameFile m_names;
    std::int32_t m_latCount = 0;
    std::int32_t m_lonCount = 0;
    std::vector<PoiHit> m_hits;
};

// The device path of a column file: folder, "\" unless the folder ends in one, the column
// name, the slot as two digits below 64, ".dat".
std::u16string ColumnPath(const std::u16string& folder, PoiColumnKind kind, int number);

} // namespace poifinder
