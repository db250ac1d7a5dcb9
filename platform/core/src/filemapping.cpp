// Read-only file mapping over mmap.
#include "winmapping.h"

#include "handles.h"
#include "winfile_internal.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stricter than mmap on a host with 4096-byte pages: offset 65536 passes, 4096 is refused.
constexpr std::uint64_t kViewAlignment = 65536; // the device's allocation granularity

// A mapping object keeps its own descriptor, so that it outlives the file handle.
struct Mapping {
    int fd = -1;
    std::uint64_t size = 0;
    ~Mapping()
    {
        if (fd >= 0) ::close(fd);
    }
};

// Views by address, for UnmapViewOfFile; never destroyed, as views may be unmapped
// during exit.
struct Views {
    std::mutex mu;
    std::map<const void*, std::size_t> lengths;
};

Views& GetViews()
{
    static Views* views = new Views;
    return *views;
}

} // namespace

HANDLE CreateFileForMappingW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
    DWORD disposition, DWORD flags, HANDLE templateFile)
{
    return CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
    DWORD maximumSizeLow, LPCWSTR name)
{
    int fd = HostFileDescriptor(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (protect != PAGE_READONLY || name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto fileSize = static_cast<std::uint64_t>(st.st_size);
    // The size arrives in two halves: high 1 and low 0 ask for 4294967296 bytes. Zero in both asks
    // for the whole file.
    std::uint64_t wanted = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (fileSize == 0 && wanted == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    if (wanted > fileSize) {
        SetLastError(ERROR_ACCESS_DENIED); // a read-only mapping cannot grow the file
        return nullptr;
    }
    auto mapping = std::make_shared<Mapping>();
    // On failure fd stays negative, so the destructor closes nothing.
    mapping->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (mapping->fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    mapping->size = wanted == 0 ? fileSize : wanted;
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(HandleKind::FileMapping, mapping);
}

// The mapping is held by a shared pointer during the call, so another thread closing its handle
// cannot close the descriptor before mmap has used it.
LPVOID MapViewOfFile(HANDLE mappingHandle, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
    SIZE_T numberOfBytesToMap)
{
    auto mapping = LookupHandleAs<Mapping>(mappingHandle, HandleKind::FileMapping);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::uint64_t offset = (static_cast<std::uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
    // The offset is tested first, so the subtraction cannot wrap below zero. With a size of 100000
    // and offset 65536, at most 34464 bytes may be asked for.
    if (desiredAccess != FILE_MAP_READ || offset >= mapping->size
        || numberOfBytesToMap > mapping->size - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (offset % kViewAlignment != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // A length of 0 means the rest of the mapping from the offset; the checks above leave at least
    // one byte, which mmap needs.
    std::size_t length
        = numberOfBytesToMap ? numberOfBytesToMap : static_cast<std::size_t>(mapping->size - offset);
    // The view stays valid after the mapping's descriptor is closed, as mmap keeps its own
    // reference to the file.
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, mapping->fd, static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Views& views = GetViews();
    std::lock_guard lock(views.mu);
    // munmap needs the length, while UnmapViewOfFile is given just the address.
    views.lengths[view] = length;
    return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
    std::size_t length = 0;
    {
        Views& views = GetViews();
        std::lock_guard lock(views.mu);
        auto it = views.lengths.find(baseAddress);
        if (it == views.lengths.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = it->second;
        // The entry goes before munmap. Once the range is released, another thread's MapViewOfFile
        // may get the same address, and a later erase would drop that new view's length.
        views.lengths.erase(it);
    }
    ::munmap(const_cast<void*>(baseAddress), length);
    return TRUE;
}
