// A playlist of arbitrary bytes (its first line the segment taken last) searched for the next
// segment: what comes back is one whole segment line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Playlist.h"
#include "codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = bytes.find('\n');
    const CString last(MbToWide(bytes.substr(0, cut), CP_UTF8));
    const CString playlist(
        MbToWide(cut == std::string::npos ? std::string() : bytes.substr(cut + 1), CP_UTF8));
    CString next;
    if (!skytuner::FindNextSegment(playlist, last, next)) return 0;
    if (next.IsEmpty() || next[0] == u'#' || next.Find(u'\n') >= 0 || playlist.Find(next) < 0) std::abort();
    return 0;
}
