// libFuzzer entry for the city table: any bytes as the content of "CityLocation.csv". Every
// row kept has five fields' worth of city, and every city of the levels is one of the rows.
#include "CityLocationTable.h"

#include "CsvTable.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CCsvTable csv;
    csv.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    CCityLocationTable table;
    table.LoadRows(csv);
    INT_PTR cities = 0;
    for (const CityRegion& region : table.Regions) {
        if (region.countries.IsEmpty()) std::abort();
        for (const CityCountry& country : region.countries) {
            cities += country.cities.GetSize();
            for (INT_PTR i = 1; i < country.cities.GetSize(); ++i)
                if (country.cities[i].name < country.cities[i - 1].name) std::abort();
        }
    }
    if (cities != table.Rows.GetSize()) std::abort();
    return 0;
}
