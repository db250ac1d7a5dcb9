// A download into a folder on a read-only file system (a write-protected card), in a mount
// namespace of its own: prints the error stage and code. Exits with 77 when no mount
// namespace can be made here.
#include "../HttpTestSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteProcFile(const char* path, const std::string& text)
{
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Called while the process has a single thread: a user namespace needs that.
bool MountReadOnlyFolder(const std::string& folder)
{
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!WriteProcFile("/proc/self/setgroups", "deny") || !WriteProcFile("/proc/self/uid_map", "0 " + uid + " 1")
            || !WriteProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    }
    // Nothing mounted here reaches the namespace the program was started in.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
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
