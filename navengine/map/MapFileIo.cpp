/*
 * Loads map files through the Win32 file calls, in 64 KB chunks appended to one string, and widens
 * narrow text for the table readers.
 */
#include "MapFileIo.h"

#include "codepage.h"
#include "winfile.h"

namespace navmap {

bool ReadWholeFile(const char16_t* path, std::string& bytes)
{
    bytes.clear();
    if (!path) return false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    // Only spares reallocations: the loop below reads to the end of the file whatever size was
    // reported.
    if (low != INVALID_FILE_SIZE && high == 0) bytes.reserve(low);
    bool ok = true;
    char chunk[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        bytes.append(chunk, got);
    }
    CloseHandle(file);
    // After a failed read, bytes still holds the chunks that came before it.
    return ok;
}

std::u16string AnsiToWide(std::string_view text)
{
    // Most fields are digits and Latin letters, which CP932 keeps as they are.
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) return MbToWide(text, CP_ACP);
    // Below 0x80 each byte equals its UTF-16 unit, so copying suffices.
    return std::u16string(text.begin(), text.end());
}

} // namespace navmap
