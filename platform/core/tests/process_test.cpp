// Batch files run through the host's shell only when they are safe to run.
#include "tivprocess.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gone, or a zombie that nobody reaped yet.
bool ProcessGone(pid_t pid)
{
    // When the process no longer exists, the file cannot be opened and the read below fails, which
    // counts as gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The program name stands in parentheses and may itself contain spaces or ")", so the last ")"
    // is the one to trust. In "123 (sleep) Z" the state letter follows two characters after it.
    std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

class BatchFile : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = ResolveDevicePath(u"\\temp\\batch");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    std::string Host(const std::string& name) const { return m_folder + "/" + name; }

    void Write(const std::string& name, const std::string& script, fs::perms perms = fs::perms(0644)) const
    {
        std::ofstream(Host(name)) << script;
        // Set explicitly because the umask may clear bits such as group write when the file is
        // created, and the refusal cases depend on them.
        fs::permissions(Host(name), perms);
    }

    static tiv::BatchResult Run(const std::u16string& name, DWORD limitMs = 10000)
    {
        return tiv::RunDeviceBatchFile(u"\\temp\\batch\\" + name, limitMs);
    }

    std::string m_folder;
};

TEST_F(BatchFile, RunsAnOwnRegularFileInItsFolder)
{
    Write("run.bat", "pwd > ran.txt\nexit 3\n");
    EXPECT_EQ(Run(u"run.bat"), tiv::BatchResult::Ran) << "its exit status does not matter";
    std::ifstream ran(Host("ran.txt"));
    std::string folder;
    std::getline(ran, folder);
    // Both sides are made canonical because the shell may print the folder with symbolic links
    // already resolved.
    EXPECT_EQ(fs::canonical(folder), fs::canonical(m_folder));
    EXPECT_TRUE(fs::exists(Host("run.bat"))) << "the caller deletes it";
}

TEST_F(BatchFile, RefusesWhatIsNotSafeToRun)
{
    const std::string script = "touch ran.txt\n";
    Write("target.bat", script);
    fs::create_symlink(Host("target.bat"), Host("link.bat"));
    Write("group.bat", script, fs::perms(0664));
    Write("others.bat", script, fs::perms(0646));
    fs::create_directory(Host("folder.bat"));
    ::mkfifo(Host("fifo.bat").c_str(), 0600);
    for (const char16_t* name : { u"link.bat", u"group.bat", u"others.bat", u"folder.bat", u"fifo.bat" })
        EXPECT_EQ(Run(name), tiv::BatchResult::Refused) << fs::path(std::u16string(name)).string();
    EXPECT_EQ(Run(u"missing.bat"), tiv::BatchResult::Missing);
    // The refused scripts would all create this file, so its absence shows that none of them ran,
    // not even through the link.
    EXPECT_FALSE(fs::exists(Host("ran.txt")));
}

TEST_F(BatchFile, NamesNeverReachACommandLine)
{
    // If the name were pasted into a shell command, the part between the semicolons would run and
    // create "pwned".
    Write("a;touch pwned;b.bat", "touch ran.txt\n");
    EXPECT_EQ(Run(u"a;touch pwned;b.bat"), tiv::BatchResult::Ran);
    EXPECT_TRUE(fs::exists(Host("ran.txt")));
    EXPECT_FALSE(fs::exists(Host("pwned")));
}

TEST_F(BatchFile, ASleeperIsKilledWithWhatItStarted)
{
    // The script records the process id of its background sleep, then waits for it, which keeps
    // the shell alive past the 300 ms limit.
    Write("sleep.bat", "sleep 30 &\necho $! > child.pid\nwait\n");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(u"sleep.bat", 300), tiv::BatchResult::Killed);
    // Far less than the 30 seconds of the sleep, so the run cannot have ended by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    pid_t child = 0;
    std::ifstream(Host("child.pid")) >> child;
    // The id stays 0 when the script did not get as far as writing it, and 0 names no child to
    // look for.
    ASSERT_GT(child, 0);
    bool gone = false;
    // The killed child may take a moment to disappear, so the test allows up to 200 checks of 10
    // ms, about two seconds.
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = ProcessGone(child);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the background sleep went with the shell";
}

} // namespace
