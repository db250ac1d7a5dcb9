// libFuzzer entry for the spot database: the input holds the files of slot 64 and of slot
// 11 (code 12), each as a 32-bit little-endian length and its bytes; searches of each kind
// run over them, with the files read and then mapped.
#include "PoiFinderApp.h"

#include "winfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const files[]
        = { "lat.dat", "lon.dat", "name.dat", "latlon.dat", "lat11.dat", "lon11.dat", "name11.dat" };
    static const std::string folder = ResolveDevicePath(u"\\flashdisk\\fuzz\\spotdata");
    std::filesystem::create_directories(folder);
    for (const char* file : files) {
        uint32_t length = 0;
        size_t header = std::min<size_t>(4, size);
        if (header > 0) std::memcpy(&length, data, header);
        data += header;
        size -= header;
        length = static_cast<uint32_t>(std::min<size_t>(length, size));
        std::ofstream(folder + "/" + file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), length);
        data += length;
        size -= length;
    }
    for (uint32_t bufferLimit : { 1u << 20, 0u }) {
        poifinder::CPoiFinder finder(u"\\flashdisk\\fuzz\\none");
        finder.SetDatabaseFolder(u"\\flashdisk\\fuzz\\");
        finder.SetMaxBufferSize(bufferLimit);
        int code = 12;
        for (int search = 0; search < 4; ++search) { // circle, keyword, both, both in code 12
            finder.ClearFilter();
            if (search != 1) finder.SetCircleArea(128452000, 502900000, 2000);
            if (search >= 1) finder.SetKeyword(u"駅");
            if (search == 3) finder.SetCategoryCode(&code, 1);
            int lat, lon, count = finder.Search();
            char16_t name[80];
            for (int i = 0; i < count; ++i)
                if (!finder.GetResult(i, &lat, &lon, name)) std::abort();
        }
    }
    return 0;
}
