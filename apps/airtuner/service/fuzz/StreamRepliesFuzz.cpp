// The stream list, the playlist address and the chunk search, from UTF-8 bytes.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "PlaybackReplies.h"
#include "codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString body(MbToWide(std::string_view(reinterpret_cast<const char*>(data), size), CP_UTF8));
    for (const StreamEntry& entry : airtuner::ParseStreamList(body, 0))
        if (entry.playlistCreateUrl.IsEmpty() || entry.areaFree != 0) __builtin_trap();
    airtuner::PlaylistAddress(body);
    // The search ends: each address moves the cursor on, and none comes twice.
    airtuner::ChunkCursor cursor;
    std::set<std::u16string> seen;
    for (CString next = airtuner::NextChunkAddress(body, cursor); !next.IsEmpty();
         next = airtuner::NextChunkAddress(body, cursor))
        if (!seen.insert(next.str()).second && seen.size() <= airtuner::TakenChunks::kMemory)
            __builtin_trap();
    cursor.resumeAt = -1;
    airtuner::NextChunkAddress(body, cursor);
    return 0;
}
