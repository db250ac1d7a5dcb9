// libFuzzer entry for the feed parser, Japanese encoding hook included, on any document.
#include <cstdint>
#include <cstdlib>

#include "FeedParser.h"
#include "FeedText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FeedDocument document;
    if (ParseFeed(reinterpret_cast<const char*>(data), size, document)) {
        CString all;
        StoreFeedText(all, document.channel.title + document.channel.description);
        for (const FeedItem& item : document.items)
            StoreFeedText(all, item.title + item.link + item.description);
    }
    return 0;
}
