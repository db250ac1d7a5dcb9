// A download into a folder on a read-only file system (a write-protected card), in a mount
// namespace of its own: prints the error stage and code. Exits with 77 when no mount
// namespace can be made here.
#include "../HttpTestSupport.h"
#include "tivnamespace.h"

#include <filesystem>
#include <sys/mount.h>

namespace {

// Called while the process has a single thread: a user namespace needs that.
bool MountReadOnlyFolder(const std::string& folder)
{
    if (!tiv::test::EnterOwnNamespaces(CLONE_NEWNS) || !tiv::test::KeepMountsPrivate()) return false;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return ::mount("tivcard", folder.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
}

} // namespace

int main()
{
    if (!MountReadOnlyFolder(GetDeviceRoot() + "/flashdisk/card")) return 77;
    using namespace tiv::test;
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: application/zip\r\n", "zip");
    });
    DownloadOwner owner;
    owner.target = u"\\flashdisk\\card\\book.zip";
    CHttpSession session(owner.m_hWnd, owner.endMsg, CString(server.WideUrl("/b")), 443, nullptr, 0,
        owner.progressMsg, owner.fileMsg);
    owner.session = &session;
    const bool ended = PumpUntil([&] { return owner.ends > 0; }, 20000);
    session.WaitForThread();
    const HttpError error = *session.GetError();
    std::printf("%s%d %d\n", ended ? "" : "no end ", error.stage, error.code);
    return 0;
}
