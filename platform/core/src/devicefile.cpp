// Whole-file calls on device paths.
#include "winfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool ReadDeviceFile(std::u16string_view devicePath, std::string& bytes)
{
    // Cleared first, so a path that does not resolve leaves no old content behind.
    bytes.clear();
    const std::string host = ResolveDevicePath(devicePath);
    return !host.empty() && ReadHostFile(host, bytes);
}

bool ReplaceDeviceFile(std::u16string_view devicePath, std::string_view bytes, bool flush)
{
    const std::string host = ResolveDevicePath(devicePath);
    return !host.empty() && WriteHostFileAtomically(host, bytes, flush);
}

bool AppendDeviceFile(std::u16string_view devicePath, std::string_view bytes)
{
    const std::string host = ResolveDevicePath(devicePath);
    // An empty host path means that ".." climbed above the device root.
    if (host.empty()) return false;
    int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    // write may take only part of the data, so the loop goes on from done; an interrupted call is
    // repeated. After a failure, the bytes already appended remain.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // Some write errors are reported only on closing.
    if (::close(fd) != 0) ok = false;
    return ok;
}
