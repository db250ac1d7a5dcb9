// samplesites: the project's sample web sites on 127.0.0.1 for console sessions of the web
// programs (the browser's default home page is the start page here).
//
//   samplesites [--http-port N] [--https-port N] [--sites DIR] [--shortcut DEVICE_PATH]
//               [--start PATH] [--url-setting KEY VALUE PATH] [-- PROGRAM ARGUMENT...]
//
// The device (TIV_DEVICE_ROOT) is made to trust the sites' certificate authority, made anew
// for each run. --shortcut writes an internet shortcut to the start page (--start, "/" by
// default) at that device path. --url-setting writes the address of PATH on the HTTP site
// into the device registry, as the string VALUE under HKEY_CURRENT_USER\KEY (how a program
// that keeps its address there finds the sites). Without a program the sites are served until the process is
// interrupted; with one, the program runs with the sites (ports 0 pick free ones) and the
// sites stop when it ends, with its exit status. On ports other than the usual ones, the pages
// and feeds served name the ports in use.
#include "SampleSites.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "codepage.h"
#include "winfile.h"

extern char** environ;

namespace {

struct Options {
    int httpPort = 47080;
    int httpsPort = 47443;
    std::string sites = SAMPLESITES_DIR;
    std::string shortcut;
    std::string start = "/";
    std::vector<std::string> urlSetting; // key, value, path
    std::vector<std::string> program;
};

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--") {
            o.program.assign(argv + i + 1, argv + argc);
            return !o.program.empty();
        }
        if (!hasValue) return false;
        if (arg == "--url-setting") {
            if (i + 3 >= argc) return false;
            o.urlSetting.assign(argv + i + 1, argv + i + 4);
            i += 3;
            continue;
        }
        if (arg == "--http-port")
            o.httpPort = std::atoi(argv[++i]);
        else if (arg == "--https-port")
            o.httpsPort = std::atoi(argv[++i]);
        else if (arg == "--sites")
            o.sites = argv[++i];
        else if (arg == "--shortcut")
            o.shortcut = argv[++i];
        else if (arg == "--start")
            o.start = argv[++i];
        else
            return false;
    }
    return true;
}

int RunProgram(const std::vector<std::string>& program)
{
    std::vector<char*> argv;
    for (const std::string& arg : program)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        return 127;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool SetUrlSetting(const std::vector<std::string>& setting, const std::string& url)
{
    return samplesites::SetRegistryText(
        MbToWide(setting[0], CP_UTF8), MbToWide(setting[1], CP_UTF8), MbToWide(url, CP_UTF8));
}

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Blocked before the server's threads start, so that sigwait alone takes them.
void BlockStopSignals()
{
    sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int WaitForStopSignal()
{
    sigset_t set = StopSignals();
    int signal = 0;
    sigwait(&set, &signal);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
            "usage: samplesites [--http-port N] [--https-port N] [--sites DIR] [--shortcut DEVICE_PATH]"
            " [--start PATH] [--url-setting KEY VALUE PATH] [-- PROGRAM ARGUMENT...]\n");
        return 2;
    }
    if (o.program.empty()) BlockStopSignals();
    const std::string caFolder = ResolveDevicePath(u"\\windows\\samplesites");
    std::error_code ec;
    std::filesystem::create_directories(caFolder, ec);
    samplesites::SampleSites sites(o.sites, caFolder, o.httpPort, o.httpsPort);
    if (!sites.Ok()) {
        std::fprintf(stderr, "samplesites: ports %d and %d cannot both be served\n", o.httpPort, o.httpsPort);
        return 1;
    }
    sites.NameOwnPorts();
    if (!samplesites::TrustOnDevice(sites.Certificates()))
        std::fprintf(stderr, "samplesites: the device does not trust the sites' certificates\n");
    if (!o.shortcut.empty()) {
        const std::string bytes = "[InternetShortcut]\r\nURL=" + sites.Http().Url(o.start) + "\r\n";
        if (!ReplaceDeviceFile(MbToWide(o.shortcut, CP_UTF8), bytes))
            std::fprintf(stderr, "samplesites: cannot write %s\n", o.shortcut.c_str());
    }
    if (!o.urlSetting.empty() && !SetUrlSetting(o.urlSetting, sites.Http().Url(o.urlSetting[2])))
        std::fprintf(stderr, "samplesites: cannot write the setting %s\n", o.urlSetting[1].c_str());
    std::fprintf(
        stderr, "samplesites: %s and %s\n", sites.Http().Url("/").c_str(), sites.Https().Url("/").c_str());
    return o.program.empty() ? WaitForStopSignal() : RunProgram(o.program);
}
