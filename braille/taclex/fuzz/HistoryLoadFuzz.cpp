// libFuzzer entry for history files: the input is loaded, stepped through and saved again.
#include "TacLex.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char16_t* path = u"\\temp\\fuzz.hst";
    if (!WriteFuzzInput(path, data, size)) return 0;
    CTacLex_History history(size % 7 + 1);
    history.load(path);
    while (history.enablepop(-1)) {
        history.popdic();
        history.popword();
    }
    history.save(path);
    return 0;
}
