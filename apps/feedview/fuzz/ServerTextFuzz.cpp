// libFuzzer entry for what FeedView reads from servers besides feeds and pages. The input's
// lines: the page's charset, the server's file name, the URL, then a refresh content (UTF-8).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FeedDiscovery.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

// A download goes into the download folder, under a name of its own.
void CheckTarget(const CString& target)
{
    constexpr std::u16string_view kFolder = u"\\flashdisk\\download\\";
    const std::u16string& path = target.str();
    if (path.compare(0, kFolder.size(), kFolder) != 0 || !tiv::test::IsPlainFileName(path.substr(kFolder.size())))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const CString charset = MbToCString(tiv::test::TakeLine(rest), CP_UTF8);
    const CString offered = MbToCString(tiv::test::TakeLine(rest), CP_UTF8);
    const CString url = MbToCString(tiv::test::TakeLine(rest), CP_UTF8);
    const CString content = MbToCString(rest, CP_UTF8);
    CheckTarget(feedview::DownloadTarget(offered, url, charset));
    CheckTarget(feedview::DownloadTarget(CString(), url, charset));
    (void)feedview::DecodeUrlText(content, charset).GetLength();
    (void)feedview::RefreshTarget(content).GetLength();
    return 0;
}
