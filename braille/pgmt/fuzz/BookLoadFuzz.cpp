// libFuzzer entry for one book loader, chosen by its open code (PGMT_FUZZ_LOAD: 79 NAB, 81
// BES, 83 BRL, 85 BET, 87 BMT): the input is loaded as a book file by the library, which
// opens it as a book when it reads as one.
#include "BookLibrary.h"
#include "FuzzBook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteFuzzBook(data, size)) return 0;
    BookLibrary library;
    if (library.LoadFile(CString(kFuzzBook), PGMT_FUZZ_LOAD) < 1) return 0;
    BrailleBook* book = library.CurrentBook();
    if (!book) std::abort();
    CheckWhole(*book);
    return 0;
}
