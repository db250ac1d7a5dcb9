// Helpers shared by the suite's tests.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tiv::test {

// Makes a named pipe at a host path (for tests of code that must not wait on one).
inline bool MakeNamedPipe(const std::string& hostPath)
{
    return ::mkfifo(hostPath.c_str(), 0600) == 0;
}

// The seed of a randomised test: TIV_TEST_SEED when set, else a random one. Printed once
// per executable, so that a failing run can be repeated.
inline std::uint32_t Seed()
{
    static const std::uint32_t seed = [] {
        std::uint32_t s;
        if (const char* env = std::getenv("TIV_TEST_SEED"))
            s = static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10));
        else
            s = std::random_device {}();
        std::printf("TIV_TEST_SEED=%u\n", s);
        return s;
    }();
    return seed;
}

// UTF-16 to UTF-8 for test messages and comparisons; an unpaired surrogate becomes U+FFFD.
inline std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A whole host file; empty when it cannot be read.
inline std::string ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a host text file without their CR; empty lines at its end dropped.
inline std::vector<std::string> ReadTextLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// liblouis's braille-ASCII display table ("display <character> <dots>" lines, such as
// en-us-brf.dis): character by dot pattern, dot 1 = bit 0 ... dot 6 = bit 5.
inline std::map<int, char> ReadBrailleDisplayTable(const std::string& path)
{
    std::map<int, char> cells;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string opcode, character, dots;
        if (!(words >> opcode >> character >> dots) || opcode != "display") continue;
        char c = character == "\\s" ? ' ' : character == "\\\\" ? '\\' : character[0];
        int bits = 0;
        for (char d : dots)
            if (d >= '1' && d <= '6') bits |= 1 << (d - '1');
        cells[bits] = c;
    }
    return cells;
}

// A table of test cases: one row a line, cells separated by tabs; lines starting with '#'
// and empty lines are skipped. Cells take the escapes \xHH, \r, \n, \t and \\.
inline std::vector<std::vector<std::string>> ReadCaseTable(const std::string& path)
{
    auto unescape = [](std::string_view cell) {
        std::string out;
        for (std::size_t i = 0; i < cell.size(); ++i) {
            if (cell[i] != '\\' || i + 1 == cell.size()) {
                out += cell[i];
                continue;
            }
            const char c = cell[++i];
            if (c == 'x' && i + 2 < cell.size()) {
                out += static_cast<char>(std::stoi(std::string(cell.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
        }
        return out;
    };
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(unescape(std::string_view(line).substr(start, tab - start)));
        cells.push_back(unescape(std::string_view(line).substr(start)));
        rows.push_back(std::move(cells));
    }
    return rows;
}

// How a child process ended.
struct ProcessResult {
    int exitCode = -1; // when it exited
    int signal = 0; // when a signal ended it
    bool timedOut = false; // killed after the time limit
    std::string output; // standard output
    std::string errors; // standard error

    bool Clean() const { return exitCode == 0 && signal == 0 && !timedOut; }
    std::string Describe() const
    {
        std::string how = timedOut ? "timed out"
            : signal               ? "signal " + std::to_string(signal)
                                   : "exit code " + std::to_string(exitCode);
        return how + "\n--- stdout:\n" + output + "--- stderr:\n" + errors;
    }
};

// Runs argv[0] with its arguments and the extra environment entries ("NAME=value"), gives
// it input on its standard input and waits for it, at most limitSeconds (then kills it).
// The input stays open until the child ends when keepInputOpen is set, else it is closed
// once written.
inline ProcessResult RunProcess(const std::vector<std::string>& argv, std::string_view input = {},
    const std::vector<std::string>& environment = {}, int limitSeconds = 60, bool keepInputOpen = false)
{
    ProcessResult result;
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        result.errors = "no pipes";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        bool replaced = false;
        for (const auto& extra : environment)
            replaced |= entry.substr(0, entry.find('=') + 1)
                == std::string_view(extra).substr(0, extra.find('=') + 1);
        if (!replaced) env.emplace_back(entry);
    }
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        for (int fd : { in[1], out[0], err[0] })
            close(fd);
        result.errors = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return result;
    }
    std::signal(SIGPIPE, SIG_IGN);
    for (std::size_t done = 0; done < input.size();) {
        ssize_t n = write(in[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (!keepInputOpen) close(in[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    pollfd fds[2] = { { out[0], POLLIN, 0 }, { err[0], POLLIN, 0 } };
    std::string* sinks[2] = { &result.output, &result.errors };
    int open = 2;
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[4096];
            ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (keepInputOpen) close(in[1]);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// The last line of a text, without its line end.
inline std::string LastLine(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    std::size_t start = text.find_last_of('\n');
    return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

// The text up to the next line feed, taken off the front of rest (all of it when there is
// none); fuzz targets read their inputs' fields so.
inline std::string_view TakeLine(std::string_view& rest)
{
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

// A name that can be joined to a folder as one file of it: not empty, not "." or "..", and
// without a path separator, a character Windows reserves or a control character.
inline bool IsPlainFileName(std::u16string_view name)
{
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c < 0x20 || c == 0x7F || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos)
            return false;
    return true;
}

} // namespace tiv::test
