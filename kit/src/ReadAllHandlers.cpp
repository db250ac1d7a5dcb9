/*
 * Passes reading messages to the output control: wParam 1 calls OnReadAllEnd, any other value
 * OnReadAll.
 */
#include "ReadAllHandlers.h"

#include "tivctrl.h"

LRESULT HandleReadAll(CTivEdit& output, WPARAM wParam)
{
    if (wParam == 1)
        output.OnReadAllEnd(1);
    else
        output.OnReadAll();
    return 0;
}

LRESULT HandleReadStop(CTivEdit& output, WPARAM wParam, LPARAM lParam)
{
    output.PositionAtReadStop(wParam, lParam);
    return 0;
}
