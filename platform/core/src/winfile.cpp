// Win32 file calls over POSIX.
#include "winfile.h"

#include "codepage.h"
#include "handles.h"
#include "winfile_internal.h"
#include "tivlifetime.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// Text before the last slash is the folder looked at: "/a/b/c.txt" asks for "/a/b" and "/x" asks
// for "/". A name without a slash counts as having its parent. stat follows links, so a link to a
// folder passes.
bool ParentExists(const std::string& hostPath)
{
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return true;
    struct stat st;
    return stat(slash == 0 ? "/" : hostPath.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// hostPath matters for ENOENT alone, where Win32 has one code for a missing file and another for a
// missing folder; without a path the answer is a missing file. The look at the parent may change
// errno, so a caller that needs errno again must save it first.
DWORD ErrorFromErrno(int err, const std::string& hostPath = {})
{
    switch (err) {
    case ENOENT:
        return hostPath.empty() || ParentExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    // An errno not listed above, EINVAL and EIO for instance, ends up here.
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// The host path for a call's path argument; false (last error set) when there is none.
bool HostPathOf(LPCWSTR path, std::string& host)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    host = ResolveDevicePath(path);
    if (host.empty()) {
        SetLastError(ERROR_ACCESS_DENIED); // above the device root
        return false;
    }
    return true;
}

// The stream behind a File handle, owner of both descriptors from construction on. A write-only
// handle has its sharing locks on m_lockFd, others have them on m_fd, so closing the descriptors
// is also what ends the sharing. Lookups hand out shared pointers, so neither descriptor closes
// while a call still holds the stream.
class FileStream : public HandleStream {
public:
    // lockFd: a second descriptor that holds the sharing locks, or -1 (see ShareLocks).
    FileStream(int fd, int lockFd)
        : m_fd(fd)
        , m_lockFd(lockFd)
    {
    }
    ~FileStream() override
    {
        if (m_lockFd >= 0) ::close(m_lockFd);
        ::close(m_fd);
    }
    // Lent, not given: the number is good only while the stream lives, and the caller must not
    // close it.
    int Fd() const { return m_fd; }

    // Repeats read until size bytes are in or the file ends, so a short count with success means
    // end of file. With 10 bytes left and size 16 the first read gives 10, the second 0, and the
    // call succeeds with done at 10.
    bool Read(void* buffer, DWORD size, DWORD* done) override
    {
        DWORD total = 0;
        while (total < size) {
            ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + total, size - total);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *done = total;
                // EBADF on an open descriptor means it was opened without read access, which Win32
                // reports as access denied.
                SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
                return false;
            }
            if (n == 0) break;
            total += static_cast<DWORD>(n);
        }
        *done = total;
        return true;
    }

    // One write may take only part of the data, so the rest is offered again until all is written.
    // On failure done still tells how many bytes went out before it.
    bool Write(const void* buffer, DWORD size, DWORD* done) override
    {
        DWORD total = 0;
        while (total < size) {
            ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + total, size - total);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                *done = total;
                // A write that returns 0 sets no errno, so it is given the meaning of a full disk
                // here.
                int err = n < 0 ? errno : ENOSPC;
                SetLastError(err == EBADF                ? ERROR_ACCESS_DENIED
                        : err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL
                                                         : ERROR_WRITE_FAULT);
                return false;
            }
            total += static_cast<DWORD>(n);
        }
        *done = total;
        return true;
    }

    bool Flush() override
    {
        // EINVAL says that this kind of file cannot be synchronised, a special file for example;
        // there is nothing to flush then, and the call succeeds.
        if (::fdatasync(m_fd) == 0 || errno == EINVAL) return true;
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }

private:
    int m_fd;
    int m_lockFd;
};

// Null for an unknown handle, for another kind and for a stream that is not a FileStream. Calls
// that need a real descriptor come through here, while plain reading, writing and flushing use
// LookupStream and so work on device streams too.
std::shared_ptr<FileStream> LookupFile(HANDLE h)
{
    HandleKind kind;
    if (!GetHandleKind(h, &kind) || kind != HandleKind::File) return nullptr;
    return std::dynamic_pointer_cast<FileStream>(LookupStream(h));
}

// ---- stream drivers ----

std::mutex g_driverMu;
// Guarded by g_driverMu. Keys are upper-cased by UpperAscii on registering and on lookup, so
// "com1:" finds a driver registered as "COM".
auto& g_drivers
    = tiv::Immortal<std::map<std::u16string, StreamDriverOpen>>(); // devices may be opened during exit

std::u16string UpperAscii(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

// "COM1:" style names: three letters, a digit and a colon.
bool IsStreamDriverName(std::u16string_view name)
{
    auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    // The size is tested first, which keeps the indexes in range. "COM1" has four characters and
    // "COM10:" six, so both are taken as ordinary paths.
    return name.size() == 5 && letter(name[0]) && letter(name[1]) && letter(name[2]) && name[3] >= u'0'
        && name[3] <= u'9' && name[4] == u':';
}

HANDLE OpenStreamDriver(std::u16string_view name, DWORD access, DWORD disposition)
{
    // The function is copied out under the lock and called after its release, so a driver may
    // register or open another device from inside its own open without a deadlock.
    StreamDriverOpen open;
    {
        std::lock_guard lock(g_driverMu);
        auto it = g_drivers.find(UpperAscii(name.substr(0, 3)));
        if (it != g_drivers.end()) open = it->second;
    }
    if (!open) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return open(name, access, disposition);
}

// ---- open ----

// Opens without truncating: 'truncate' tells whether the disposition asks for it, which
// waits until the sharing check has passed.
int OpenFd(const std::string& host, int mode, DWORD disposition, bool& existed, bool& truncate)
{
    existed = false;
    truncate = false;
    // Sharing locks belong to the open file description. A descriptor inherited by a started
    // program would keep them alive after the handle here is closed, hence O_CLOEXEC.
    int base = mode | O_CLOEXEC;
    switch (disposition) {
    case CREATE_NEW:
        return ::open(host.c_str(), base | O_CREAT | O_EXCL, 0666);
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        // The exclusive create is what tells a new file from an old one. If the name exists it is
        // opened plainly, and if it vanished between the two calls (ENOENT) the round starts
        // again. The limit matters for a link to a missing file, which answers EEXIST and then
        // ENOENT in every round.
        for (int tries = 0; tries < 8; ++tries) {
            int fd = ::open(host.c_str(), base | O_CREAT | O_EXCL, 0666);
            if (fd >= 0 || errno != EEXIST) return fd;
            fd = ::open(host.c_str(), base);
            if (fd >= 0 || errno != ENOENT) {
                // CreateFileW turns this into ERROR_ALREADY_EXISTS on a successful open. For
                // OPEN_EXISTING and TRUNCATE_EXISTING it stays false, as the caller already knows
                // that the file was there.
                existed = fd >= 0;
                truncate = existed && disposition == CREATE_ALWAYS;
                return fd;
            }
        }
        return -1;
    case OPEN_EXISTING:
        return ::open(host.c_str(), base);
    case TRUNCATE_EXISTING:
        truncate = true;
        return ::open(host.c_str(), base);
    default:
        // CreateFileW reads EINVAL as ERROR_INVALID_PARAMETER, the answer for an unknown
        // disposition.
        errno = EINVAL;
        return -1;
    }
}

// Sharing modes, kept as open-file-description locks on four bytes far past any file's end,
// so that they hold between handles, between copies of the platform and between
// processes: each handle holds a shared lock on the byte of every access it has and of
// every access it denies, and an open fails when another handle holds the byte that
// forbids it.
enum ShareByte : off_t { kHasRead, kHasWrite, kDeniesRead, kDeniesWrite };
// A lock may lie past the end of a file without making it longer. The offset leaves room below the
// largest off_t: kDeniesWrite, value 3, lies at 0x7FFFFFFF00000003, and the work file claim uses
// the byte after it.
constexpr off_t kShareBytes = 0x7FFFFFFF00000000;

struct flock ShareLock(short type, ShareByte byte)
{
    // Zeroing the whole struct also clears l_pid, which the F_OFD_ commands require to be 0; they
    // fail with EINVAL otherwise.
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kShareBytes + byte;
    lock.l_len = 1;
    return lock;
}

// Asks whether an exclusive lock would fit, since that collides even with a shared one. Locks of
// fd's own open file description do not collide, so a handle never sees itself here. Nothing is
// locked by asking, and an fcntl error counts as not held.
bool ShareByteHeld(int fd, ShareByte byte)
{
    struct flock lock = ShareLock(F_WRLCK, byte);
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// The lock is shared, so that several handles may hold the same byte, two readers for example. A
// shared lock needs a descriptor open for reading, which is why TakeShareLocks reopens the file
// for a write-only handle.
bool HoldShareByte(int fd, ShareByte byte)
{
    struct flock lock = ShareLock(F_RDLCK, byte);
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Takes the handle's sharing locks; false on a sharing violation. lockFd: a read-only
// reopen that holds them for a handle that cannot read, else -1 (the locks are on fd, or
// the handle takes part in no sharing: it neither reads nor writes, or locks fail).
bool TakeShareLocks(int fd, bool read, bool write, DWORD share, int& lockFd)
{
    lockFd = -1;
    if (!read && !write) return true;
    int holder = fd;
    if (!read) {
        // Opening through /proc gives a new open file description of the very same file, even if
        // its name has changed since. A dup would share the write-only description and could not
        // take a shared lock. Without read permission the reopen fails, and the handle goes on
        // without sharing locks.
        holder = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
        if (holder < 0) return true;
    }
    bool denyRead = !(share & FILE_SHARE_READ);
    bool denyWrite = !(share & FILE_SHARE_WRITE);
    // Example: a reader that passes only FILE_SHARE_READ uses the first and last rows. It holds
    // kHasRead and kDeniesWrite, and is refused if another handle holds kDeniesRead or kHasWrite.
    // A writer that comes later finds kDeniesWrite held and is refused in turn.
    struct {
        bool wanted;
        ShareByte own;
        ShareByte forbidding;
    } rows[] = {
        { read, kHasRead, kDeniesRead },
        { write, kHasWrite, kDeniesWrite },
        { denyRead, kDeniesRead, kHasRead },
        { denyWrite, kDeniesWrite, kHasWrite },
    };
    bool held = true;
    // All own bytes are locked before any forbidding byte is looked at. Of two conflicting opens
    // at the same moment at least one then sees the other; both may fail, but both cannot pass.
    // With the check first, each could pass before the other had locked.
    for (const auto& r : rows)
        if (r.wanted && !HoldShareByte(holder, r.own)) held = false;
    bool allowed = true;
    for (const auto& r : rows)
        if (held && r.wanted && ShareByteHeld(holder, r.forbidding)) allowed = false;
    // A file system without locks shares everything.
    if (holder != fd && (!held || !allowed))
        ::close(holder);
    else if (holder != fd)
        lockFd = holder;
    return allowed;
}

// CREATE_ALWAYS and TRUNCATE_EXISTING, once sharing allows it.
bool TruncateOpened(int fd, const std::string& host)
{
    if (::ftruncate(fd, 0) == 0) return true;
    // Needed for CREATE_ALWAYS with read access only, as ftruncate wants a descriptor open for
    // writing. If this open fails too, its errno is what CreateFileW reports.
    int other = ::open(host.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); // a handle without write access
    if (other < 0) return false;
    ::close(other);
    return true;
}

// ---- work files ----

// A save writes "<target>~<n>" and renames it over the target. A save in progress holds its
// work file by a lock on a byte past the sharing bytes; the lock goes with the file's last
// descriptor, also when the process is killed, so a work file that nobody holds is what an
// interrupted save left, and is taken over or removed.
constexpr off_t kWorkFileClaimByte = kShareBytes + 4;
// The suffix runs from 1 to 100. When none of these names can be taken, the save fails with the
// errno of the last one tried.
constexpr int kWorkFileNames = 100;

// Takes the work file at path: held, made empty, a regular file that the name still names.
// -1 when it is held by another save or cannot be taken (errno tells why).
int ClaimWorkFile(const std::string& path)
{
    // There is no O_TRUNC, because the file may belong to a save in progress; it is emptied only
    // once the lock is held. O_RDWR is needed for the exclusive lock, O_NOFOLLOW refuses a link
    // under this name, and O_NONBLOCK keeps the open from waiting on a special file. It is cleared
    // again for the regular file that is returned.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct flock claim = {};
    claim.l_type = F_WRLCK;
    claim.l_whence = SEEK_SET;
    claim.l_start = kWorkFileClaimByte;
    claim.l_len = 1;
    int err = 0;
    // A file system without locks lets every save take it.
    if (::fcntl(fd, F_OFD_SETLK, &claim) != 0 && (errno == EAGAIN || errno == EACCES)) err = EBUSY;
    struct stat held, named;
    // Anything that is not a regular file gets EISDIR, which FolderRefuses does not list, so the
    // search goes on with the next number.
    if (!err && (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode))) err = EISDIR;
    // A save that held the name until it renamed the file away: the name is gone or new.
    if (!err && (::lstat(path.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev))
        err = EBUSY;
    if (!err && ::ftruncate(fd, 0) != 0) err = errno;
    if (!err) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    ::close(fd);
    // close may change errno, so the reason is put back after it.
    errno = err;
    return -1;
}

// True when the name's folder itself refuses the file (no other name would do better).
bool FolderRefuses(const std::string& path, int err)
{
    struct stat st;
    // EACCES has two meanings. If "a.dat~1" exists but may not be written, lstat succeeds and
    // "a.dat~2" is worth a try; if no such name exists, it is the folder that refuses new files,
    // and each further number would fail alike.
    return err == ENOENT || err == ENOTDIR || err == EROFS || err == ENOSPC || err == EDQUOT
        || err == ENAMETOOLONG || (err == EACCES && ::lstat(path.c_str(), &st) != 0);
}

// Removes the leftovers of interrupted saves of the target from name n on, up to the first
// free name; work files held by saves in progress stay.
void RemoveLeftWorkFiles(const std::string& target, int n)
{
    struct stat st;
    for (; n <= kWorkFileNames; ++n) {
        const std::string path = target + "~" + std::to_string(n);
        // The first gap ends the walk: with "~2", "~3" and "~5" left and n at 2, the first two go,
        // "~4" is missing and "~5" stays. The test must also come before ClaimWorkFile, which
        // would create the missing file.
        if (::lstat(path.c_str(), &st) != 0) return;
        int fd = S_ISREG(st.st_mode) ? ClaimWorkFile(path) : -1;
        // Held by another save, or not a file that can be taken: it stays, and the walk goes on to
        // the next number.
        if (fd < 0) continue;
        ::unlink(path.c_str());
        ::close(fd);
    }
}

// Takes the first work file of the target that is free or left over (path receives its
// name) and removes the leftovers after it; -1 when none can be taken (errno tells why).
int ClaimWorkFileBeside(const std::string& target, std::string& path)
{
    int err = EEXIST;
    for (int n = 1; n <= kWorkFileNames; ++n) {
        path = target + "~" + std::to_string(n);
        int fd = ClaimWorkFile(path);
        if (fd >= 0) {
            // Starts after the name just taken, which fd holds from now on.
            RemoveLeftWorkFiles(target, n + 1);
            return fd;
        }
        // Saved at once, because the lstat in FolderRefuses may overwrite errno.
        err = errno;
        if (FolderRefuses(path, err)) break;
    }
    errno = err;
    return -1;
}

// ---- find ----

struct FindState {
    // A search is a snapshot: FindFirstFileW fills and sorts the list once, and FindNextFileW only
    // steps through it. Files made or deleted afterwards do not change the results.
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// Folds A to Z only; other letters, accented or full-width ones included, must match exactly.
char16_t FoldWide(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// On a mismatch the last star takes in one more character and matching resumes behind it; earlier
// stars need no second look. With "*.txt" and "a.b.txt" the dot at index 1 matches but "b" is not
// "t", so the star grows until the dot at index 3 fits and the rest matches to the end. "?" stands
// for exactly one character.
bool WildcardMatch(std::u16string_view mask, std::u16string_view name)
{
    size_t m = 0, n = 0, starM = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || FoldWide(mask[m]) == FoldWide(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM != std::u16string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing at all, so "a*" matches "a". Any other rest of the mask means
    // the name was too short.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

// Seconds are shifted to the 1601 epoch before scaling, so tv_sec 0 gives 116444736000000000 and a
// tv_nsec of 250 adds 2. A time before 1970 wraps in the unsigned cast, and the addition wraps it
// back to the right sum.
FILETIME ToFileTime(const timespec& ts)
{
    // 100 ns units since 1601-01-01.
    std::uint64_t t
        = (static_cast<std::uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull + ts.tv_nsec / 100;
    return { static_cast<DWORD>(t), static_cast<DWORD>(t >> 32) };
}

// A file without the owner's write bit is read-only: mode 0444 gives READONLY and 0644 gives
// NORMAL. Folders report only DIRECTORY, whatever their write bits are.
DWORD AttributesOf(const struct stat& st)
{
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    if (!S_ISREG(st.st_mode)) return FILE_ATTRIBUTE_DEVICE;
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// False makes FindFirstFileW leave the entry out of the results. That covers a name too long for
// the record, a file deleted since readdir named it, and a link whose target is missing, as stat
// follows links.
bool FillFindData(const std::string& folder, const char* name, WIN32_FIND_DATAW& data)
{
    std::u16string wide = MbToWide(name, CP_UTF8);
    // The closing zero needs a place too, so the longest name kept has MAX_PATH - 1 units.
    if (wide.size() >= MAX_PATH) return false; // would not fit the record
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) != 0) return false;
    data = {};
    data.dwFileAttributes = AttributesOf(st);
    data.ftCreationTime = ToFileTime(st.st_ctim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    // Folders keep the zero size set by the clearing above. A file of 5 GiB, 0x140000000 bytes,
    // gives 1 in the high half and 0x40000000 in the low one.
    if (!S_ISDIR(st.st_mode)) {
        data.nFileSizeLow = static_cast<DWORD>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
    }
    data.dwOID = static_cast<DWORD>(st.st_ino);
    std::copy(wide.begin(), wide.end(), data.cFileName);
    data.cFileName[wide.size()] = 0;
    return true;
}

// Copies from the current positions up to the end of in and leaves both descriptors open. The
// inner loop offers the rest again when a write takes only part of a block.
bool CopyContents(int in, int out)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.data() + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

bool CopyHostFile(const std::string& from, const std::string& to, bool failIfExists)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetLastError(ErrorFromErrno(errno, from));
        return false;
    }
    struct stat st;
    // Opening a folder for reading succeeds on POSIX, so folders have to be turned away here.
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // A new target gets the permission bits of the source, less the umask; a target that already
    // exists keeps its own.
    int out = ::open(
        to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC), st.st_mode & 0777);
    if (out < 0) {
        int err = errno;
        ::close(in);
        // ErrorFromErrno would turn EEXIST into ERROR_ALREADY_EXISTS; a copy reports
        // ERROR_FILE_EXISTS instead.
        SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(err, to));
        return false;
    }
    bool ok = CopyContents(in, out);
    int err = errno;
    ::close(in);
    // Some file systems report a failed write only at close. The result counts when the copy had
    // gone well so far; otherwise the first error is kept.
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) SetLastError(err == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    return ok;
}

// Drops each "t" and everything from the first comma on, since POSIX files have no text mode: "rt"
// becomes "r", "w+t" becomes "w+", and "rt,ccs=UTF-8" becomes "r". mode must not be null.
std::string StripTextMode(const char* mode)
{
    std::string m;
    for (const char* p = mode; *p && *p != ','; ++p)
        if (*p != 't') m += *p;
    return m;
}

} // namespace

// The order matters: open without truncating, turn folders away, take the sharing locks, truncate,
// and only then register the handle. Each failure closes what was opened so far. Security
// attributes, flags and the template handle are ignored.
HANDLE CreateFileW(
    LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
    if (name && IsStreamDriverName(name)) return OpenStreamDriver(name, access, disposition);
    std::string host;
    if (!HostPathOf(name, host)) return INVALID_HANDLE_VALUE;
    bool canRead = access & (GENERIC_READ | GENERIC_ALL);
    bool canWrite = access & (GENERIC_WRITE | GENERIC_ALL);
    // Access that asks for neither reading nor writing still opens read-only, so that size queries
    // work on the handle; such a handle takes no part in sharing.
    int mode = canRead && canWrite ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY;
    if (disposition == TRUNCATE_EXISTING && !canWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    bool existed = false;
    bool truncate = false;
    int fd = OpenFd(host, mode, disposition, existed, truncate);
    if (fd < 0) {
        int err = errno;
        // EEXIST can come from CREATE_NEW, for which Win32 has ERROR_FILE_EXISTS rather than the
        // ERROR_ALREADY_EXISTS that ErrorFromErrno would give.
        SetLastError(err == EEXIST ? ERROR_FILE_EXISTS
                : err == EINVAL    ? ERROR_INVALID_PARAMETER
                                   : ErrorFromErrno(err, host));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // A read-only open of a folder succeeds, so it is caught here, before any lock is taken.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int lockFd = -1;
    // Closing fd on refusal also drops the locks already placed on it.
    if (!TakeShareLocks(fd, canRead, canWrite, share, lockFd)) {
        ::close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    if (truncate && !TruncateOpened(fd, host)) {
        int err = errno;
        if (lockFd >= 0) ::close(lockFd);
        ::close(fd);
        SetLastError(ErrorFromErrno(err, host));
        return INVALID_HANDLE_VALUE;
    }
    // The stream owns fd and lockFd from here on, so they must not be closed in this function any
    // more.
    HANDLE h = RegisterStreamHandle(HandleKind::File, std::make_shared<FileStream>(fd, lockFd));
    // Set on success as well: callers of CREATE_ALWAYS and OPEN_ALWAYS learn from it whether the
    // file was there before. It comes last so that nothing done while registering shows through.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

namespace {

// The checks ReadFile and WriteFile share, then the transfer itself.
template <class Buffer, class Transfer>
BOOL StreamTransfer(HANDLE file, Buffer buffer, DWORD size, LPDWORD done, Transfer transfer)
{
    DWORD count = 0;
    // Zeroed before the checks, so that a rejected call reports no bytes. After a transfer it gets
    // the real count, also when the transfer failed half way.
    if (done) *done = 0;
    auto stream = LookupStream(file);
    if (!stream) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A null buffer is accepted for a transfer of zero bytes.
    if (!buffer && size > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool ok = transfer(*stream, &count);
    if (done) *done = count;
    return ok ? TRUE : FALSE;
}

} // namespace

// The OVERLAPPED argument is ignored: the call returns when the transfer is over, and it works
// from the current position.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED)
{
    return StreamTransfer(file, buffer, size, read,
        [&](HandleStream& stream, DWORD* count) { return stream.Read(buffer, size, count); });
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    return StreamTransfer(file, buffer, size, written,
        [&](HandleStream& stream, DWORD* count) { return stream.Write(buffer, size, count); });
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    auto f = LookupFile(file);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the two halves form one signed 64-bit offset, the low half taken as
    // unsigned: distance -1 with high 0 is 4294967295, and with high -1 it is -1. Without a high
    // part the distance is a signed 32-bit value by itself.
    std::int64_t offset = distanceHigh ? static_cast<std::int64_t>(
                              (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32)
                              | static_cast<std::uint32_t>(distance))
                                       : distance;
    int whence = method == FILE_BEGIN ? SEEK_SET
        : method == FILE_CURRENT      ? SEEK_CUR
        : method == FILE_END          ? SEEK_END
                                      : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t pos = ::lseek(f->Fd(), offset, whence);
    if (pos < 0) {
        // With a valid whence, lseek gives EINVAL when the new position would lie before the start
        // of the file.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
    DWORD low = static_cast<DWORD>(pos);
    // A valid position such as 0xFFFFFFFF has the same low half as the failure value. Clearing the
    // last error is how the caller can tell the two apart.
    if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);
    return low;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    auto f = LookupFile(file);
    struct stat st;
    if (!f || ::fstat(f->Fd(), &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // The same rule as in SetFilePointer: a size whose low half equals the failure value is marked
    // as good by a cleared last error.
    if (static_cast<DWORD>(size) == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE file)
{
    auto f = LookupFile(file);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The current position becomes the new size. A position past the end makes the file longer,
    // and the added part reads as zeros.
    off_t pos = ::lseek(f->Fd(), 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->Fd(), pos) != 0) {
        // ftruncate answers EBADF or EINVAL for a descriptor that is not open for writing, hence
        // access denied.
        SetLastError(errno == EBADF || errno == EINVAL ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    auto stream = LookupStream(file);
    if (!stream) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return stream->Flush() ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    std::string host;
    if (!HostPathOf(path, host)) return FALSE;
    struct stat st;
    // lstat looks at the link itself, so a link to a folder is deleted like a file while a real
    // folder is refused.
    if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(host.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

namespace {

// rename(2) that never replaces: 0 or the errno.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    // Only these two say that the flag is not supported. Any other error, EEXIST included, is the
    // final answer.
    if (err != EINVAL && err != ENOSYS) return err;
    // A file system without RENAME_NOREPLACE.
    struct stat target;
    if (::lstat(to.c_str(), &target) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// rename(2) that replaces a file but never a folder: 0 or the errno.
int RenameOverFile(const std::string& from, const std::string& to)
{
    struct stat target;
    // rename would put a folder in the place of an empty one, so the target is looked at first.
    if (::lstat(to.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return EISDIR;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

BOOL MoveEntry(LPCWSTR existing, LPCWSTR target, bool replace)
{
    std::string from, to;
    if (!HostPathOf(existing, from) || !HostPathOf(target, to)) return FALSE;
    struct stat st;
    // lstat lets a link with a missing target be moved too. The result is kept to tell files from
    // folders further down.
    if (::lstat(from.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, from));
        return FALSE;
    }
    int err = replace ? RenameOverFile(from, to) : RenameNoReplace(from, to);
    if (err == 0) return TRUE;
    // rename cannot cross file systems, so a file is copied and its source removed. A folder is
    // not copied and ends in the error below. CopyHostFile has already set the last error when it
    // fails.
    if (err == EXDEV && !S_ISDIR(st.st_mode)) {
        if (!CopyHostFile(from, to, !replace)) return FALSE;
        ::unlink(from.c_str());
        return TRUE;
    }
    SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS
            : err == EISDIR    ? ERROR_ACCESS_DENIED
                               : ErrorFromErrno(err, to));
    return FALSE;
}

} // namespace

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target)
{
    return MoveEntry(existing, target, false);
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags)
{
    // Of the flags only this one has an effect.
    return MoveEntry(existing, target, (flags & MOVEFILE_REPLACE_EXISTING) != 0);
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists)
{
    std::string from, to;
    if (!HostPathOf(existing, from) || !HostPathOf(target, to)) return FALSE;
    return CopyHostFile(from, to, failIfExists) ? TRUE : FALSE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    std::string host;
    if (!HostPathOf(path, host)) return FALSE;
    if (::mkdir(host.c_str(), 0777) != 0) {
        int err = errno;
        // mkdir gives ENOENT when a folder above the new one is missing, so there is no need to
        // look for the parent.
        SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err, host));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    std::string host;
    if (!HostPathOf(path, host)) return FALSE;
    if (::rmdir(host.c_str()) != 0) {
        int err = errno;
        // POSIX lets rmdir answer EEXIST as well as ENOTEMPTY for a folder with entries; both
        // become ERROR_DIR_NOT_EMPTY.
        SetLastError(err == ENOTDIR ? ERROR_DIRECTORY
                : err == EEXIST     ? ERROR_DIR_NOT_EMPTY
                                    : ErrorFromErrno(err, host));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    std::string host;
    if (!HostPathOf(path, host)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    std::string host;
    if (!HostPathOf(path, host)) return FALSE;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return FALSE;
    }
    // Folders are left alone and the call succeeds; without write bits no file could be created in
    // them.
    if (S_ISDIR(st.st_mode)) return TRUE;
    mode_t mode = st.st_mode & 07777;
    // Read-only clears all three write bits, but lifting it gives back the owner's alone: 0664
    // becomes 0444 and then 0644. The owner's bit is the one AttributesOf reads.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~0222 : mode | S_IWUSR;
    if (::chmod(host.c_str(), mode) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

namespace {

// The file system that holds a device folder; false with the last error set.
bool FileSystemOf(LPCWSTR folder, struct statvfs& fs)
{
    std::string host;
    if (!HostPathOf(folder, host)) return false;
    if (::statvfs(host.c_str(), &fs) == 0) return true;
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, host));
    return false;
}

} // namespace

BOOL GetDiskFreeSpaceExW(
    LPCWSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER totalBytes, PULARGE_INTEGER totalFreeBytes)
{
    struct statvfs fs;
    if (!FileSystemOf(folder, fs)) return FALSE;
    // The block counts of statvfs are in units of f_frsize, and the 64-bit type keeps the products
    // from overflowing. f_bavail leaves out the blocks reserved for privileged users, f_bfree
    // includes them.
    const ULONGLONG unit = fs.f_frsize;
    if (freeToCaller) freeToCaller->QuadPart = unit * fs.f_bavail;
    if (totalBytes) totalBytes->QuadPart = unit * fs.f_blocks;
    if (totalFreeBytes) totalFreeBytes->QuadPart = unit * fs.f_bfree;
    return TRUE;
}

BOOL GetDiskFreeSpaceW(LPCWSTR folder, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
    LPDWORD freeClusters, LPDWORD totalClusters)
{
    struct statvfs fs;
    if (!FileSystemOf(folder, fs)) return FALSE;
    const unsigned long unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    // Sectors of 512 bytes where the unit is made of them, as a card's file system has it.
    const DWORD sector = unit % 512 == 0 ? 512 : static_cast<DWORD>(unit);
    // Counts above 32 bits stop at 0xFFFFFFFF instead of wrapping to a small number.
    const auto capped = [](fsblkcnt_t n) { return static_cast<DWORD>(std::min<fsblkcnt_t>(n, 0xFFFFFFFFu)); };
    if (sectorsPerCluster) *sectorsPerCluster = static_cast<DWORD>(unit / sector);
    if (bytesPerSector) *bytesPerSector = sector;
    if (freeClusters) *freeClusters = capped(fs.f_bavail);
    if (totalClusters) *totalClusters = capped(fs.f_blocks);
    return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string_view full(pattern);
    // "\dir\*.txt" is split into the folder "\dir\" and the mask "*.txt"; a pattern without a
    // slash searches ".".
    size_t slash = full.find_last_of(u"\\/");
    std::u16string folder
        = slash == std::u16string_view::npos ? u"." : std::u16string(full.substr(0, slash + 1));
    std::u16string mask(slash == std::u16string_view::npos ? full : full.substr(slash + 1));
    if (mask == u"*.*") mask.resize(1); // "*.*" also matches names without a dot
    std::string host;
    if (!HostPathOf(folder.c_str(), host)) return INVALID_HANDLE_VALUE;
    // Even a plain name is looked up by reading the folder, because names match without regard to
    // ASCII case: "README.TXT" finds "readme.txt". The search then stops at the first entry that
    // could be filled in.
    bool wildcard = mask.find_first_of(u"*?") != std::u16string::npos;

    DIR* dir = ::opendir(host.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto state = std::make_shared<FindState>();
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::u16string name = MbToWide(e->d_name, CP_UTF8);
        if (!WildcardMatch(mask, name)) continue;
        WIN32_FIND_DATAW entry;
        if (FillFindData(host, e->d_name, entry)) state->entries.push_back(entry);
        if (!wildcard && !state->entries.empty()) break;
    }
    ::closedir(dir);
    if (state->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir promises no order, so the entries are sorted by name with ASCII case folded.
    std::sort(state->entries.begin(), state->entries.end(), [](const auto& a, const auto& b) {
        std::u16string_view x(a.cFileName), y(b.cFileName);
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
            [](char16_t p, char16_t q) { return FoldWide(p) < FoldWide(q); });
    });
    *data = state->entries[0];
    // Entry 0 is handed out by this call, so FindNextFileW goes on with entry 1.
    state->next = 1;
    return RegisterHandle(HandleKind::Find, state);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    auto state = LookupHandleAs<FindState>(find, HandleKind::Find);
    if (!state || !data) {
        SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // One lock serves all searches; it is held only for the test and the copy of one record.
    static std::mutex mu; // one search handle may be stepped from two threads
    std::lock_guard lock(mu);
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    HandleKind kind;
    // The kind is checked before anything is unregistered, so a file handle passed by mistake
    // stays open.
    if (!GetHandleKind(find, &kind) || kind != HandleKind::Find || !UnregisterHandle(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer)
{
    constexpr std::u16string_view temp = u"\\temp\\";
    // The text has 6 characters. A size of 6 or less returns 7, the room needed with the closing
    // zero; from 7 on the text is copied and 6 is returned, the length without the zero.
    if (!buffer || size <= temp.size()) return static_cast<DWORD>(temp.size() + 1);
    std::copy(temp.begin(), temp.end(), buffer);
    buffer[temp.size()] = 0;
    return static_cast<DWORD>(temp.size());
}

// The descriptor still belongs to the handle: the caller must not close it, and may use it only
// while the handle stays open.
int HostFileDescriptor(HANDLE file)
{
    auto f = LookupFile(file);
    return f ? f->Fd() : -1;
}

// The prefix must have exactly three letters, as OpenStreamDriver looks up the first three of the
// name. Registering a prefix again replaces the earlier driver.
void RegisterStreamDriver(std::u16string_view prefix, StreamDriverOpen open)
{
    std::lock_guard lock(g_driverMu);
    g_drivers[UpperAscii(prefix)] = std::move(open);
}

// Failures are reported through errno, as fopen does, and not through the last error. The file
// takes no sharing locks, unlike one opened by CreateFileW.
FILE* DeviceFopen(std::u16string_view devicePath, const char* mode)
{
    if (!mode) {
        errno = EINVAL;
        return nullptr;
    }
    std::string host = ResolveDevicePath(devicePath);
    if (host.empty()) {
        errno = devicePath.empty() ? ENOENT : EACCES;
        return nullptr;
    }
    return std::fopen(host.c_str(), StripTextMode(mode).c_str());
}

FILE* DeviceFopen(const char* cp932DevicePath, const char* mode)
{
    if (!cp932DevicePath) {
        errno = EINVAL;
        return nullptr;
    }
    return DeviceFopen(MbToWide(cp932DevicePath, CP_ACP), mode);
}

FILE* DeviceWfopen(const WCHAR* devicePath, const WCHAR* mode)
{
    if (!devicePath || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    return DeviceFopen(std::u16string_view(devicePath), WideToMb(mode, CP_UTF8).c_str());
}

bool ReadHostFile(const std::string& hostPath, std::string& contents)
{
    // Cleared first, so a failed open leaves an empty string. After a read error the bytes read so
    // far stay in it, and the result is false.
    contents.clear();
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The size only saves reallocations; the loop reads until the end, whatever the size was.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) contents.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 14];
    int err = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (err != 0) errno = err;
    return err == 0;
}

// The contents go to a work file beside the target, which is then renamed over it, so a reader
// opening the target finds the old contents or the new, never half of them. Being in the same
// folder keeps the rename within one file system.
bool WriteHostFileAtomically(const std::string& hostPath, std::string_view contents, bool sync)
{
    std::string temp;
    int fd = ClaimWorkFileBeside(hostPath, temp);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < contents.size();) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power loss could leave the new name on
    // a file without its contents.
    if (ok && sync) ok = ::fsync(fd) == 0;
    // Renamed or removed while still held, so that no other save takes the name meanwhile.
    if (ok) ok = ::rename(temp.c_str(), hostPath.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    if (::close(fd) != 0) ok = false;
    return ok;
}

// The caller writes through the handle and renames workPath over the target itself. The handle's
// descriptor carries the claim, so the rename belongs before the close; once closed, the file
// counts as left over and another save may take it.
HANDLE CreateWorkFile(std::u16string_view target, std::u16string& workPath)
{
    workPath.clear();
    std::string host;
    // A view need not end in a zero, so it is copied into a string for HostPathOf.
    if (!HostPathOf(std::u16string(target).c_str(), host)) return INVALID_HANDLE_VALUE;
    std::string hostWork;
    int fd = ClaimWorkFileBeside(host, hostWork);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno, hostWork));
        return INVALID_HANDLE_VALUE;
    }
    // The same suffix goes on the device path: "a.dat~1" less "a.dat" leaves "~1". It is plain
    // ASCII, so widening it char by char is enough.
    const std::string suffix = hostWork.substr(host.size()); // "~<n>"
    workPath = std::u16string(target) + std::u16string(suffix.begin(), suffix.end());
    // No second descriptor is passed, as this handle takes no sharing locks; the claim on fd is
    // what keeps other saves away.
    HANDLE h = RegisterStreamHandle(HandleKind::File, std::make_shared<FileStream>(fd, -1));
    SetLastError(ERROR_SUCCESS);
    return h;
}

// Waits until the lock is free. The lock file is created if missing and is not removed afterwards.
// If it cannot be opened or locked, m_fd ends as -1 and the destructor has nothing to release.
HostFileLock::HostFileLock(const std::string& lockPath)
{
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        // A signal may interrupt the wait; only other errors give up.
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

HostFileLock::~HostFileLock()
{
    if (m_fd >= 0) ::close(m_fd); // closing releases the lock
}
