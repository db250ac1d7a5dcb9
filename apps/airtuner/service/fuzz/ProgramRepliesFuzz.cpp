// The programme, notice and station-feed replies, from UTF-8 bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PlaybackReplies.h"
#include "codepage.h"

// Decodes the bytes once as UTF-8 and passes that text to the programme, notice and station-feed
// readers, trapping where a result breaks its rule: no programmes for a station without id or
// name, and no notice without a title.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString body(MbToWide(std::string_view(reinterpret_cast<const char*>(data), size), CP_UTF8));
    for (const airtuner::StationPrograms& station : airtuner::ParsePrograms(body))
        if ((station.id.IsEmpty() || station.name.IsEmpty()) && !station.programs.empty()) __builtin_trap();
    for (const airtuner::NoticeInfo& notice : airtuner::ParseNotices(body))
        if (notice.title.IsEmpty()) __builtin_trap();
    const airtuner::StationFeed feed = airtuner::ParseStationFeed(body);
    // Songs are left out of the sum because they add nothing to viewed.
    if (feed.viewed.size() != feed.topics.size() + feed.cms.size() + feed.banners.size() + feed.others.size())
        __builtin_trap();
    return 0;
}
