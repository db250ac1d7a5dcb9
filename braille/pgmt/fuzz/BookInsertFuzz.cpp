// libFuzzer entry for the inserters: the input is inserted as a NAB, BES, BRL and BET file
// into a blank book of 32 x 22, which must stay whole.
#include "BookLibrary.h"
#include "FuzzBook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteFuzzBook(data, size)) return 0;
    for (int code : { 80, 82, 84, 86 }) {
        BookLibrary library;
        library.LoadFile(CString(), 78);
        library.LoadFile(CString(kFuzzBook), code);
        CheckWhole(*library.CurrentBook());
    }
    return 0;
}
