#include "tivprocess.h"

#include "winfile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tiv {

namespace {

// The descriptor number the script is read from in the shell.
constexpr int kScriptFd = 3;

// A regular file that only its owner, the user we run as, may change.
bool MayRun(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0) return false;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string FolderOf(const std::string& hostPath)
{
    std::size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? std::string(".")
        : slash == 0                  ? std::string("/")
                                      : hostPath.substr(0, slash);
}

// Spawns "sh /dev/fd/3" with the script on descriptor 3; -1 when it could not start.
pid_t SpawnShell(int scriptFd, const std::string& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, scriptFd, kScriptFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char shell[] = "sh";
    char script[] = "/dev/fd/3";
    char* argv[] = { shell, script, nullptr };
    pid_t pid = -1;
    int failed = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Waits for the shell; at the limit its whole process group is killed.
BatchResult WaitShell(pid_t pid, DWORD limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) return BatchResult::Ran;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return BatchResult::Killed;
}

} // namespace

BatchResult RunDeviceBatchFile(std::u16string_view devicePath, DWORD limitMs)
{
    const std::string hostPath = ResolveDevicePath(devicePath);
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? BatchResult::Refused : BatchResult::Missing;
    // A descriptor below the script's number could be overwritten by the dup2 to it.
    if (fd <= kScriptFd) {
        int high = ::fcntl(fd, F_DUPFD_CLOEXEC, kScriptFd + 1);
        ::close(fd);
        if (high < 0) return BatchResult::NotStarted;
        fd = high;
    }
    BatchResult result = BatchResult::Refused;
    if (MayRun(fd)) {
        pid_t pid = SpawnShell(fd, FolderOf(hostPath));
        result = pid < 0 ? BatchResult::NotStarted : WaitShell(pid, limitMs);
    }
    ::close(fd);
    return result;
}

} // namespace tiv
