// FeedView's feed parse (names matched by their leading part) on any bytes.
#include <cstddef>
#include <cstdint>

#include "MainFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CMainFrame* frame = new CMainFrame;
    g_pMainFrame = frame;
    FeedEntry entry;
    if (frame->ParseFeed(reinterpret_cast<const char*>(data), size, entry)) {
        CString all = entry.channel.title + entry.channel.link + entry.channel.description;
        for (const FeedItem& item : entry.items)
            all += item.title + item.link + item.description;
        (void)all.GetLength();
    }
    return 0;
}
