// Field model: declination, inclination and total intensity at a position,
// from a world table of 10-degree cells.
#pragma once

namespace amialgo {

// Returns 1 when latitude or longitude is out of range, else 0.
int SetFieldPosition(double latitude, double longitude);
void ResetFieldModel();

} // namespace amialgo
