// The braille map's render: the ground of each cell and what lies in it.
#include "BrailleMap.h"

int CBrailleMap::Render()
{
    return 0;
}
