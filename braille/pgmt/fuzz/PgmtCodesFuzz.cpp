// libFuzzer entry for the code interface: the input is a run of calls (4 bytes each: call,
// code, a 16-bit value) on the library, as a caller could send them in any order with any
// values. An open with code 87 opens a BMT book of any size its header holds (1 to 127 each,
// from the value). Every book must stay whole: lines of the book's width in braille ASCII,
// spare lines blank.
#include "BookLibrary.h"
#include "FuzzBook.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckWhole(BookLibrary& library)
{
    for (int slot = 0; slot <= BookLibrary::kMaxBooks; ++slot) {
        BrailleBook* book = library.Slot(slot);
        if (!book) continue;
        book->StorePage();
        for (int p = 1; p <= book->PageCount(); ++p)
            for (int l = 0; l <= book->Lines(); ++l) {
                const std::u16string& cells = book->Page(p)->Line(l)->Cells();
                if (static_cast<int>(cells.size()) != book->Width()) std::abort();
                for (char16_t c : cells)
                    if (c < 0x20 || c > 0x5F || (l == book->Lines() && c != u' ')) std::abort();
            }
    }
}

// A BMT book of one line "A" at width 1 + value % 128 % 127, lines 1 + value / 128 % 127.
void OpenAnySize(BookLibrary& library, int value)
{
    auto bits = static_cast<unsigned>(value) & 0xFFFF;
    uint8_t file[129] = {};
    file[82] = static_cast<uint8_t>(1 + (bits >> 7) % 127);
    file[83] = static_cast<uint8_t>(1 + (bits & 0x7F) % 127);
    file[127] = 0x10;
    file[128] = 0x08;
    if (WriteFuzzBook(file, sizeof file)) library.LoadFile(CString(kFuzzBook), 87);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BookLibrary library;
    for (size_t i = 0; i + 4 <= size && i < 4 * 400; i += 4) {
        int code = data[i + 1];
        int value = static_cast<int16_t>(data[i + 2] | data[i + 3] << 8);
        BrailleBook* book = library.CurrentBook();
        int column = book ? book->Column() : 0;
        CString line = book ? book->CurrentLineText() : CString();
        line.Insert(data[i] % 8 == 4 ? column : value, static_cast<char16_t>(data[i + 2]));
        switch (data[i] % 8) {
        case 0:
            library.GetPosition(code);
            break;
        case 1:
            library.SetPosition(value, code);
            break;
        case 2:
            library.GetLine(code);
            break;
        case 3:
            library.EditLine(line, value, code);
            break;
        case 4:
            library.EditLine(line, book ? book->Column() : 0, code % 2 ? 39 : 7);
            break;
        case 5:
            if (78 + code % 11 == 87)
                OpenAnySize(library, value);
            else
                library.LoadFile(CString(), 78 + code % 11);
            break;
        case 6:
            library.SaveFile(CString(), 89 + code % 9);
            break;
        default:
            library.CloseBook();
            break;
        }
    }
    CheckWhole(library);
    return 0;
}
