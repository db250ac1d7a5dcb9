// libFuzzer entry for .dic files: the input is written as a dictionary, opened, searched with a
// few keys, and its hits and neighbours are read.
#include "DicIndexFile.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char16_t* path = u"\\temp\\fuzz.dic";
    if (!WriteFuzzInput(path, data, size)) return 0;
    taclex::DicIndexFile file(path, 58);
    for (const char* key : { "A", "AB", "BE", "BEEN", "BOW", "Z", "3C" }) {
        const int hits = file.Search(key);
        for (int k = 0; k <= hits + 1; ++k)
            file.HitBody(k);
        file.NextBodyOfHit(1);
        file.NextBody();
        file.PreviousBodyOfHit(hits);
        file.PreviousBody();
        file.RecordText(1);
    }
    return 0;
}
