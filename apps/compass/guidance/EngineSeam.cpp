/*
 * Creates the seam on first use and resets it in place, so held references stay valid.
 */
#include "EngineSeam.h"

EngineSeam& Engine()
{
    static EngineSeam seam;
    return seam;
}

void ResetEngineSeam()
{
    Engine() = EngineSeam();
}
