// The cities of the world the walker can pick (CMainFrame::CityLocations), read once at start
// from "CityLocation.csv" beside the program: UTF-8 with a byte-order mark or CP932, lines
// ended by CR LF, each city a line of five fields: latitude, longitude, city, country (the
// prefecture for a Japanese city), region ("日本" for a Japanese city). Lines with another
// number of fields are passed over.
//
// Readers use it read-only: the city screens walk Regions level by level (region, country or
// prefecture, city); the braille maps read Rows.
#pragma once

#include "NamedPoint.h"

#include "afx.h"

class CCsvTable;

// A country, or a prefecture under "日本", with its cities in ascending name order (cities of
// one name in file order).
struct CityCountry {
    CString name;
    CArray<NamedPoint> cities;
};

// A region with its countries: under "日本" the prefectures in ascending name order, under any
// other region the countries in the order they first occur in the file.
struct CityRegion {
    CString name;
    CArray<CityCountry> countries;
};

// One city line of the file.
struct CityLocationRow {
    CString city;
    CString country;
    CString region;
    double latitude = 0;
    double longitude = 0;
};

class CCityLocationTable {
public:
    // The region whose countries are prefectures, kept in order.
    static const char16_t* const kJapan;

    // Replaces the table with the cities of the file at a device path; a file that cannot be
    // read leaves it empty.
    void Load(const CString& path);
    // Replaces the table with the cities of rows already read.
    void LoadRows(const CCsvTable& csv);

    CArray<CityRegion> Regions; // in the order each region first occurs
    CArray<CityLocationRow> Rows; // every city line, in file order
};
