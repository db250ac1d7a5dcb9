/*
 * Builds the single module state on first use and can return it to its initial values in place, so
 * references to it stay valid.
 */
#include "AmiState.h"

#include <cstring>

namespace amialgo {

namespace {

void AttachGradeRing(GradeState& grade)
{
    grade.ring.slots = grade.ringSlots;
    grade.ring.capacity = kGradeRing;
}

ModuleState& Fresh(ModuleState& state)
{
    std::memset(&state.param, 0, sizeof state.param);
    std::memset(&state.lastResult, 0, sizeof state.lastResult);
    AttachGradeRing(state.grade);
    return state;
}

} // namespace

ModuleState& Module()
{
    static ModuleState state;
    static bool attached = (Fresh(state), true);
    (void)attached;
    return state;
}

void ResetModuleState()
{
    ModuleState& state = Module();
    state = ModuleState {};
    // The assignment leaves the grade ring with null slots and zero capacity; Fresh must attach it
    // again.
    Fresh(state);
}

} // namespace amialgo
