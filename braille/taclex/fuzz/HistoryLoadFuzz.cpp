// libFuzzer entry for history files: the input is loaded, stepped through and saved again.
#include "TacLex.h"

#include "winfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char16_t* path = u"\\temp\\fuzz.hst";
    HANDLE out = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    WriteFile(out, data, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(out);
    CTacLex_History history(size % 7 + 1);
    history.load(path);
    while (history.enablepop(-1)) {
        history.popdic();
        history.popword();
    }
    history.save(path);
    return 0;
}
