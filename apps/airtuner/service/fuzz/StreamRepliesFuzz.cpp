// The stream list, the playlist address and the chunk search, from UTF-8 bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PlaybackReplies.h"
#include "codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString body(MbToWide(std::string_view(reinterpret_cast<const char*>(data), size), CP_UTF8));
    for (const StreamEntry& entry : airtuner::ParseStreamList(body, 0))
        if (entry.playlistCreateUrl.IsEmpty() || entry.areaFree != 0) __builtin_trap();
    airtuner::PlaylistAddress(body);
    // The search ends: each address moves the cursor on.
    airtuner::ChunkCursor cursor;
    for (int taken = 0; !airtuner::NextChunkAddress(body, cursor).IsEmpty(); ++taken)
        if (taken > body.GetLength()) __builtin_trap();
    cursor.resumeAt = -1;
    airtuner::NextChunkAddress(body, cursor);
    return 0;
}
