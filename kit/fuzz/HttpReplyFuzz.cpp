// libFuzzer entry for a server's replies, through CHttpSession, CHttpRequest and the WinInet
// stand-in. A loopback server answers the n-th request with the input's n-th part (parts end
// at a line "#next"; the last part answers every later request) as raw bytes, then closes
// the connection. The process runs in a network namespace of its own, where only the
// loopback device exists, so that a redirect to anywhere reaches nothing beyond the machine.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "DownloadOwner.h"
#include "tivnamespace.h"
#include "tivtestserver.h"
#include "winfile.h"

namespace {

constexpr std::string_view kNextReply = "\n#next\n";
constexpr std::size_t kMemoryBodyBound = std::size_t { 64 } << 20;
constexpr char16_t kTarget[] = u"\\flashdisk\\fuzz\\reply.bin";

bool g_isolated = false;

std::vector<std::string> SplitReplies(std::string_view input)
{
    std::vector<std::string> replies;
    for (;;) {
        const std::size_t end = input.find(kNextReply);
        replies.emplace_back(input.substr(0, end));
        if (end == std::string_view::npos) return replies;
        input.remove_prefix(end + kNextReply.size());
    }
}

bool IsWebUrl(const CString& url)
{
    CString scheme = url.Left(8);
    scheme.MakeLower();
    return scheme.Left(7) == u"http://" || scheme == u"https://";
}

// The size of the first device file that matches, -1 when none does.
long long FoundFileSize(const std::u16string& pattern)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return -1;
    FindClose(find);
    return static_cast<long long>((static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Before any thread starts: a user namespace needs a process of a single thread.
    g_isolated = tiv::test::EnterOwnNamespaces(CLONE_NEWNET) && tiv::test::LoopbackDeviceUp();
    if (!g_isolated) std::fprintf(stderr, "no network namespace can be made here: replies are not fetched\n");
    CreateDirectoryW(u"\\flashdisk", nullptr);
    CreateDirectoryW(u"\\flashdisk\\fuzz", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_isolated) return 0;
    const std::vector<std::string> replies = SplitReplies(std::string_view(reinterpret_cast<const char*>(data), size));
    std::mutex mutex;
    std::size_t served = 0;
    tiv::test::LoopbackServer server([&](const tiv::test::LoopbackRequest&, tiv::test::LoopbackReply& reply) {
        std::size_t n;
        {
            std::lock_guard lock(mutex);
            n = std::min(served++, replies.size() - 1);
        }
        reply.Write(replies[n]);
    });
    if (!server.Ok()) std::abort();
    DeleteFileW(kTarget);

    tiv::test::DownloadOwner owner;
    owner.target = kTarget;
    {
        CHttpSession session(owner.m_hWnd, owner.endMsg, CString(server.WideUrl("/start")), 443, nullptr, 0,
            owner.progressMsg, owner.fileMsg);
        owner.session = &session;
        // Every reply is whole once its connection closes: a download that never ends hangs.
        if (!tiv::test::PumpUntil([&] { return owner.ends > 0; }, 60000)) std::abort();
        session.WaitForThread();
        CByteArray body;
        session.GetData(body);
        const auto kept = static_cast<std::size_t>(body.GetSize());
        // No body is made up, nor kept past the bound; a download ends on an http or https URL.
        if (kept > size || kept > kMemoryBodyBound || FoundFileSize(kTarget) > static_cast<long long>(size)) std::abort();
        if (!IsWebUrl(session.GetUrl())) std::abort();
        owner.session = nullptr;
    }
    // Nothing is left beside the target ("<target>~<n>").
    if (FoundFileSize(std::u16string(kTarget) + u"~*") >= 0) std::abort();
    server.Stop();
    return 0;
}
