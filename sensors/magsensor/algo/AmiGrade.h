// Magnetic quality grade 0 (worst) .. 3 (best) from how much the field's
// magnitude wanders while the device moves.
#pragma once

#include "AmiNumeric.h"

#include <cstdint>

namespace amialgo {

// Grades m (field units), keeps and returns the grade.
uint8_t UpdateFieldGrade(const Vec3& m);
uint8_t FieldGrade();
void ResetFieldGrade();
void ClearFieldHistory();

double FieldHistorySpread();
uint8_t GradeFieldQuality(const Vec3& m);

} // namespace amialgo
