// Namespaces of a test process's own: a mount namespace for a file system made read-only, a
// network namespace where only the loopback device exists, so nothing a test sends can
// leave the machine.
#pragma once

#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tiv::test {

namespace namespace_detail {

inline bool WriteProcFile(const char* path, const std::string& text)
{
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

} // namespace namespace_detail

// Moves the process into new namespaces of the kinds (CLONE_NEWNS, CLONE_NEWNET), inside a
// user namespace of its own where the process may not make them otherwise (that needs a
// process of a single thread). False when neither can be made here.
inline bool EnterOwnNamespaces(int kinds)
{
    if (::unshare(kinds) == 0) return true;
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    return ::unshare(CLONE_NEWUSER | kinds) == 0 && namespace_detail::WriteProcFile("/proc/self/setgroups", "deny")
        && namespace_detail::WriteProcFile("/proc/self/uid_map", "0 " + uid + " 1")
        && namespace_detail::WriteProcFile("/proc/self/gid_map", "0 " + gid + " 1");
}

// In a new mount namespace: mounts nothing of it reaches the namespace the process came from.
inline bool KeepMountsPrivate()
{
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// In a new network namespace: brings the loopback device up.
inline bool LoopbackDeviceUp()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct ifreq request;
    std::memset(&request, 0, sizeof request);
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

} // namespace tiv::test
