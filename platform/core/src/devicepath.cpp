// Device paths: the device's storage folders live under one device root on the host.
#include "codepage.h"
#include "tivlifetime.h"
#include "winfile.h"

#include <array>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

#ifndef TIV_DEFAULT_DEVICE_ROOT
// Used when TIV_DEVICE_ROOT is unset or empty; being relative, this default depends on the working
// directory.
#define TIV_DEFAULT_DEVICE_ROOT "device"
#endif

namespace {

// These spellings replace whatever case a device path uses for its first component.
constexpr std::array<std::string_view, 5> kStorageFolders = { "flashdisk", "NAND", "SD", "windows", "temp" };

char FoldAscii(char c)
{
    // Only ASCII letters fold; the bytes of multi-byte UTF-8 characters pass unchanged and must
    // match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

std::optional<std::string_view> StorageFolder(std::string_view name)
{
    for (auto folder : kStorageFolders)
        if (EqualNoCase(folder, name)) return folder;
    return std::nullopt;
}

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

std::string FirstComponent(std::u16string_view path)
{
    size_t i = 0;
    while (i < path.size() && IsSeparator(path[i]))
        ++i;
    size_t j = i;
    while (j < path.size() && !IsSeparator(path[j]))
        ++j;
    return WideToMb(path.substr(i, j - i), CP_UTF8);
}

// The components below the device root, with "." and ".." applied; nullopt when ".."
// would climb above the root.
std::optional<std::vector<std::string>> DeviceComponents(std::u16string_view path)
{
    // For \FlashDisk\a\..\b.txt this ends as "flashdisk" and "b.txt". Repeated separators add
    // nothing.
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
        size_t j = i;
        while (j < path.size() && !IsSeparator(path[j]))
            ++j;
        std::u16string_view part = path.substr(i, j - i);
        i = j;
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(WideToMb(part, CP_UTF8));
    }
    // Done after ".." is applied, since only then is the first component final.
    if (!parts.empty())
        if (auto folder = StorageFolder(parts[0])) parts[0] = std::string(*folder);
    return parts;
}

bool Exists(const std::string& hostPath)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return lstat(hostPath.c_str(), &st) == 0;
}

// The entry of a folder whose name matches without regard to case.
std::optional<std::string> FindNoCase(const std::string& folder, std::string_view name)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = readdir(dir)) {
        if (EqualNoCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The device always has its storage folders; a fresh device root gets them on first use.
void EnsureStorageFolders(const std::string& root)
{
    static std::mutex mu;
    static std::string& done = tiv::Immortal<std::string>(); // paths are resolved during exit too
    std::lock_guard lock(mu);
    // Remembers only the last root, so a changed TIV_DEVICE_ROOT is set up on its next use.
    if (done == root) return;
    ::mkdir(root.c_str(), 0777);
    for (auto folder : kStorageFolders) {
        std::string path = root + "/" + std::string(folder);
        // Looks without regard to case, so an existing "Windows" does not get a second folder
        // "windows" beside it.
        if (!FindNoCase(root, folder)) ::mkdir(path.c_str(), 0777);
    }
    std::string flash = root + "/" + FindNoCase(root, "flashdisk").value_or("flashdisk");
    if (!FindNoCase(flash, "program")) ::mkdir((flash + "/program").c_str(), 0777);
    done = root;
}

} // namespace

std::string GetDeviceRoot()
{
    const char* env = std::getenv("TIV_DEVICE_ROOT");
    std::string root = env && *env ? env : TIV_DEFAULT_DEVICE_ROOT;
    // Trailing slashes go because callers append "/" themselves; a lone "/" is kept.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

// A leading backslash always marks a device path. A leading slash does so only before a storage
// folder: "/sd/a.txt" is a device path, "/usr/lib" a host path.
bool IsDevicePath(std::u16string_view path)
{
    if (path.empty()) return false;
    if (path[0] == u'\\') return true;
    return path[0] == u'/' && StorageFolder(FirstComponent(path)).has_value();
}

// Works on the text alone, without looking at the disk or matching the case of existing entries;
// ResolveDevicePath does both. Returns an empty string when ".." leaves the root.
std::string DevicePathToHost(std::u16string_view devicePath)
{
    if (!IsDevicePath(devicePath)) return WideToMb(devicePath, CP_UTF8);
    auto parts = DeviceComponents(devicePath);
    if (!parts) return {};
    std::string host = GetDeviceRoot();
    for (const auto& part : *parts)
        host += "/" + part;
    return host;
}

std::string DevicePathToHost(std::string_view cp932DevicePath)
{
    return DevicePathToHost(MbToWide(cp932DevicePath, CP_ACP));
}

std::string ResolveDevicePath(std::u16string_view path)
{
    if (!IsDevicePath(path)) return WideToMb(path, CP_UTF8);
    auto parts = DeviceComponents(path);
    if (!parts) return {};
    std::string root = GetDeviceRoot();
    EnsureStorageFolders(root);
    std::string host = root;
    for (const auto& part : *parts)
        host += "/" + part;
    // An exact match needs no folder scans, and it wins over entries that differ only in case.
    if (parts->empty() || Exists(host)) return host;

    host = root;
    // If only SD/Music exists on a case-sensitive host, \sd\music\new\x becomes SD/Music/new/x
    // below the root: "music" takes the existing spelling, while "new" and what follows stay as
    // given, ready to be created.
    bool missing = false; // once a folder is missing nothing below it can match
    for (const auto& part : *parts) {
        std::string next = host + "/" + part;
        if (!missing && !Exists(next)) {
            if (auto match = FindNoCase(host, part))
                next = host + "/" + *match;
            else
                missing = true;
        }
        host = std::move(next);
    }
    return host;
}

std::u16string HostPathToDevice(std::string_view hostPath)
{
    std::string root = GetDeviceRoot();
    if (hostPath == root) return u"\\";
    // Checking for the slash after the root keeps "/data/device2" from passing as a path below
    // "/data/device".
    if (hostPath.size() > root.size() && hostPath.substr(0, root.size()) == root
        && hostPath[root.size()] == '/') {
        std::u16string device = MbToWide(hostPath.substr(root.size()), CP_UTF8);
        for (auto& c : device)
            if (c == u'/') c = u'\\';
        return device;
    }
    // A path outside the root is only converted to UTF-16, keeping its slashes.
    return MbToWide(hostPath, CP_UTF8);
}

bool IsDeviceSymbolicLink(std::u16string_view devicePath)
{
    const std::string host = ResolveDevicePath(devicePath);
    struct stat st;
    // lstat examines the link itself; stat would follow it and report the target.
    return !host.empty() && lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
