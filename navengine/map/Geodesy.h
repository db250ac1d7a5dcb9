// Positions on the earth: datum conversion, ellipsoidal distance and direction,
// longitude normalisation and segment geometry on latitude/longitude pairs.
// Latitudes and longitudes are double degrees, north and east positive; distances
// are metres; directions are int 1/100 degree clockwise from north, 0 .. 35999.
// Every function is pure and may be called from any thread.
#pragma once

// WGS 84 to Tokyo datum (linear approximation); the third value is copied unchanged.
void ConvertWgsToTokyo(double lat, double lon, double z, double* outLat, double* outLon, double* outZ);

// Tokyo datum to WGS 84 (linear approximation); the third value is copied unchanged.
void ConvertTokyoToWgs(double lat, double lon, double z, double* outLat, double* outLon, double* outZ);

// Lambert-Andoyer distance on the map ellipsoid, metres.
double GeoDistance(double lat1, double lon1, double lat2, double lon2);

// A latitude's reduced latitude and its sine and cosine, worked out once for a point that
// takes part in several distances (a shape point shared by two steps, a goal).
struct GeoLatitude {
    double lat, b, sinB, cosB;
};
GeoLatitude GeoReduce(double lat);
// GeoDistance of reduced points: the same value, bit for bit.
double GeoDistance(const GeoLatitude& p1, double lon1, const GeoLatitude& p2, double lon2);

// Initial great-circle direction from point 1 towards point 2, 1/100 degree; 0 for
// a non-finite input.
int GeoDirection(double lat1, double lon1, double lat2, double lon2);

// Longitude in [-180, 180); NaN for a non-finite input.
double NormalizeLongitude(double lon);

// -1 when segments A-B and C-D cross in their interiors, else 0.
int SegmentsCross(
    double latA, double lonA, double latB, double lonB, double latC, double lonC, double latD, double lonD);

// Nearest point of segment A-B to P, measured in a local metric plane.
void ProjectOnSegment(double latA, double lonA, double latB, double lonB, double latP, double lonP,
    double* outLat, double* outLon);

// Meeting point of the lines through A-B and C-D; returns 1 when it lies on both
// segments (end points included), else 0. Parallel lines give (0, 0) and 0.
int IntersectSegments(double latA, double lonA, double latB, double lonB, double latC, double lonC,
    double latD, double lonD, double* outLat, double* outLon);
