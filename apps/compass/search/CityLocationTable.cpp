#include "CityLocationTable.h"

#include "CsvTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

const char16_t* const CCityLocationTable::kJapan = u"日本";

namespace {

constexpr std::size_t kCityFields = 5;

// A decimal number at the start of a field, after blanks and a sign; 0.0 for anything else
// (no infinities, no NaN, nothing out of range).
double ReadDegrees(const std::u16string& field)
{
    std::string ascii;
    for (char16_t c : field) {
        if (c >= 0x80) break;
        ascii += static_cast<char>(c);
    }
    std::size_t at = ascii.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos) return 0.0;
    const bool negative = ascii[at] == '-';
    if (ascii[at] == '-' || ascii[at] == '+') ++at;
    if (at >= ascii.size() || !(std::isdigit(static_cast<unsigned char>(ascii[at])) || ascii[at] == '.'))
        return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data() + at, ascii.data() + ascii.size(), value);
    if (error != std::errc() || end == ascii.data() + at) return 0.0;
    return negative ? -value : value;
}

INT_PTR FindRegion(const CArray<CityRegion>& regions, const CString& name)
{
    for (INT_PTR i = 0; i < regions.GetSize(); ++i)
        if (regions[i].name == name) return i;
    return -1;
}

CityCountry NewCountry(const CString& name, const NamedPoint& city)
{
    CityCountry country;
    country.name = name;
    country.cities.Add(city);
    return country;
}

// The country of this name in a region, or -1 after a new one holding the city was put in:
// in name order under Japan, at the end elsewhere.
INT_PTR FindOrAddCountry(CityRegion& region, const CString& name, const NamedPoint& city)
{
    const bool sorted = region.name == CCityLocationTable::kJapan;
    INT_PTR i = 0;
    for (; i < region.countries.GetSize(); ++i) {
        if (region.countries[i].name == name) return i;
        if (sorted && name < region.countries[i].name) break;
    }
    region.countries.InsertAt(i, NewCountry(name, city));
    return -1 - i;
}

// After every city of a name less than or equal to the city's.
void InsertCity(CArray<NamedPoint>& cities, const NamedPoint& city)
{
    const auto after = std::upper_bound(cities.begin(), cities.end(), city,
        [](const NamedPoint& a, const NamedPoint& b) { return a.name < b.name; });
    cities.InsertAt(after - cities.begin(), city);
}

} // namespace

void CCityLocationTable::Load(const CString& path)
{
    Regions.RemoveAll();
    Rows.RemoveAll();
    CCsvTable csv;
    if (!csv.Load(path)) return;
    LoadRows(csv);
}

void CCityLocationTable::LoadRows(const CCsvTable& csv)
{
    Regions.RemoveAll();
    Rows.RemoveAll();
    // The previous row's region and country, tried first.
    INT_PTR region = -1;
    INT_PTR country = -1;
    for (const CCsvTable::Row& fields : csv.Rows()) {
        if (fields.size() != kCityFields) continue;
        CityLocationRow row { fields[2], fields[3], fields[4], ReadDegrees(fields[0]),
            ReadDegrees(fields[1]) };
        Rows.Add(row);
        const NamedPoint city { row.city, row.latitude, row.longitude };
        if (region < 0 || Regions[region].name != row.region) {
            region = FindRegion(Regions, row.region);
            country = -1;
        }
        if (region < 0) {
            CityRegion added;
            added.name = row.region;
            added.countries.Add(NewCountry(row.country, city));
            region = Regions.Add(added);
            country = 0;
            continue;
        }
        CityRegion& into = Regions.ElementAt(region);
        if (country < 0 || country >= into.countries.GetSize()
            || into.countries[country].name != row.country) {
            country = FindOrAddCountry(into, row.country, city);
            if (country < 0) {
                country = -1 - country;
                continue;
            }
        }
        InsertCity(into.countries.ElementAt(country).cities, city);
    }
}
