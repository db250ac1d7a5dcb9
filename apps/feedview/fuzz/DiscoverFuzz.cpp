// A favorite page examined for feeds: the first line of the input is the response's content
// type, the rest the page's bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FeedDiscovery.h"
#include "codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line = input.find('\n');
    const std::string_view type = line == std::string_view::npos ? std::string_view() : input.substr(0, line);
    const std::string_view body = line == std::string_view::npos ? input : input.substr(line + 1);
    const feedview::PageFeeds page
        = feedview::ExaminePage(body, MbToCString(type, CP_UTF8), u"http://127.0.0.1/feedview/page.html");
    for (INT_PTR i = 0; i < page.feeds.GetSize(); ++i)
        (void)page.feeds[i].url.GetLength();
    (void)feedview::RefreshTarget(MbToCString(body, CP_UTF8));
    return 0;
}
