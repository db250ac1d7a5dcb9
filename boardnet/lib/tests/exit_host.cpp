// A host that ends with BoardNet loaded and connected: it loads the library by file name,
// logs in to the server on 127.0.0.1 at the port given and returns from main without
// logging out or unloading the library.
#include "BoardNet.h"

#include "winmodule.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    HMODULE module = LoadLibraryW(u"BoardNet.dll");
    if (!module) return 2;
    auto initialize = reinterpret_cast<decltype(&NPInitialize)>(GetProcAddress(module, "NPInitialize"));
    auto connect = reinterpret_cast<decltype(&NPConnect)>(GetProcAddress(module, "NPConnect"));
    if (!initialize || !connect) return 3;
    initialize(nullptr);
    if (connect("127.0.0.1", std::atoi(argv[1]), "taro", "secret") != 1) return 4;
    std::printf("connected\n");
    return 0;
}
