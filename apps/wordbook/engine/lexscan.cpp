// lexscan: the dictionary engine on its own, with the process's standard streams.
#include "LexEngine.h"

int main(int argc, char** argv)
{
    LexMain(argc, argv);
    return 0;
}
